#include "jet/JetReader.h"

#include "common/Failure.h"
#include "files/JetSignature.h"
#include "jet/JetDate.h"
#include "jet/JetText.h"

#include <QDir>
#include <QFileInfo>

// glib first: mdbtools.h uses its types without including it.
#include <glib.h>
#include <mdbtools.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

JetReader::Type typeOf(int mdbType)
{
    switch (mdbType) {
    case MDB_BOOL: return JetReader::Type::YesNo;
    case MDB_BYTE: return JetReader::Type::Byte;
    case MDB_INT: return JetReader::Type::Integer;
    case MDB_LONGINT: return JetReader::Type::Long;
    case MDB_MONEY: return JetReader::Type::Currency;
    case MDB_FLOAT: return JetReader::Type::Single;
    case MDB_DOUBLE: return JetReader::Type::Double;
    case MDB_DATETIME: return JetReader::Type::DateTime;
    case MDB_BINARY: return JetReader::Type::Binary;
    case MDB_TEXT: return JetReader::Type::Text;
    case MDB_OLE: return JetReader::Type::Ole;
    case MDB_MEMO: return JetReader::Type::Memo;
    case MDB_REPID: return JetReader::Type::ReplicationId;
    case MDB_NUMERIC: return JetReader::Type::Decimal;
    default: return JetReader::Type::Other;
    }
}

qint64 littleEndian(const unsigned char *b, int bytes)
{
    quint64 value = 0;
    for (int i = bytes - 1; i >= 0; --i)
        value = (value << 8) | b[i];
    // Sign-extend from the field's width.
    const int unused = 64 - 8 * bytes;
    return unused == 0 ? qint64(value) : (qint64(value << unused) >> unused);
}

// Currency: a 64-bit count of ten-thousandths, written with exactly four decimals.
QString currencyText(qint64 units)
{
    const bool negative = units < 0;
    const quint64 magnitude = negative ? 0 - quint64(units) : quint64(units);
    return QStringLiteral("%1%2.%3").arg(negative ? QStringLiteral("-") : QString()).arg(magnitude / 10000).arg(magnitude % 10000, 4, 10, QLatin1Char('0'));
}

struct TableDefinition
{
    MdbTableDef *def = nullptr;
    ~TableDefinition()
    {
        if (def)
            mdb_free_tabledef(def);
    }
};

MdbCatalogEntry *catalogEntry(MdbHandle *mdb, const QString &name)
{
    for (unsigned int i = 0; i < mdb->num_catalog; ++i) {
        auto *entry = static_cast<MdbCatalogEntry *>(g_ptr_array_index(mdb->catalog, i));
        if (entry->object_type == MDB_TABLE && QString::fromUtf8(entry->object_name) == name)
            return entry;
    }
    return nullptr;
}

} // namespace

struct JetReader::File
{
    MdbHandle *mdb = nullptr;
    ~File()
    {
        if (mdb)
            mdb_close(mdb);
    }
};

JetReader::JetReader() = default;

JetReader::~JetReader()
{
    delete m_file;
}

bool JetReader::open(const QString &path, QString *error)
{
    m_path = path;
    const QString shown = QDir::toNativeSeparators(path);
    if (!QFileInfo(path).isFile())
        return fail(error, QStringLiteral("「%1」というファイルはありません。").arg(shown));
    if (!JetSignature::isAccessFile(path))
        return fail(error, QStringLiteral("「%1」はAccessのデータベースではありません。").arg(shown));
    if (JetSignature::hasPassword(path))
        return fail(error, QStringLiteral("「%1」はパスワードで保護されたAccessのデータベースなので、変換できません（Accessでパスワードを解除してから変換してください）。").arg(shown));
    // The library would convert names through a character set named in the environment; a
    // Jet 3 file's names are in its ANSI code page, CP932 for a Japanese office.
    qunsetenv("MDBICONV");
    if (qEnvironmentVariableIsEmpty("MDB_JET3_CHARSET"))
        qputenv("MDB_JET3_CHARSET", "CP932");
    delete m_file;
    m_file = new File{mdb_open(QFile::encodeName(path).constData(), MDB_NOFLAGS)};
    MdbHandle *const mdb = m_file->mdb;
    if (!mdb)
        return fail(error, QStringLiteral("「%1」は壊れていて、Accessのデータベースとして読めません。").arg(shown));
    // An encoded ("encrypted") database keeps a key in its header; its pages are scrambled.
    if (mdb->f->db_key != 0)
        return fail(error, QStringLiteral("「%1」は暗号化されたAccessのデータベースなので、変換できません（Accessで暗号化を解除してから変換してください）。").arg(shown));
    m_jet3 = mdb->f->jet_version == MDB_VER_JET3;
    if (!mdb_read_catalog(mdb, MDB_TABLE))
        return fail(error, QStringLiteral("「%1」は壊れていて、Accessのデータベースとして読めません（表の一覧が読めません）。").arg(shown));
    m_tables.clear();
    for (unsigned int i = 0; i < mdb->num_catalog; ++i) {
        auto *entry = static_cast<MdbCatalogEntry *>(g_ptr_array_index(mdb->catalog, i));
        if (entry->object_type != MDB_TABLE || mdb_is_system_table(entry))
            continue;
        TableDefinition table{mdb_read_table(entry)};
        if (!table.def || !mdb_read_columns(table.def))
            return fail(error, QStringLiteral("「%1」は壊れていて、表「%2」の定義が読めません。").arg(shown, QString::fromUtf8(entry->object_name)));
        Table described{QString::fromUtf8(entry->object_name), {}, qint64(table.def->num_rows)};
        for (unsigned int c = 0; c < table.def->num_cols; ++c) {
            const auto *column = static_cast<MdbColumn *>(g_ptr_array_index(table.def->columns, c));
            described.columns.append({QString::fromUtf8(column->name), typeOf(column->col_type)});
        }
        m_tables.append(described);
    }
    return true;
}

const JetReader::Table *JetReader::table(const QString &name) const
{
    for (const Table &t : m_tables) {
        if (t.name == name)
            return &t;
    }
    return nullptr;
}

bool JetReader::readRows(const QString &name, const std::function<bool(const QVariantList &)> &take, QString *error)
{
    const QString shown = QDir::toNativeSeparators(m_path);
    MdbHandle *const mdb = m_file ? m_file->mdb : nullptr;
    MdbCatalogEntry *entry = mdb ? catalogEntry(mdb, name) : nullptr;
    TableDefinition table{entry ? mdb_read_table(entry) : nullptr};
    if (!table.def || !mdb_read_columns(table.def))
        return fail(error, QStringLiteral("「%1」の表「%2」が読めません。").arg(shown, name));
    MdbTableDef *def = table.def;
    mdb_rewind_table(def);
    const int columnCount = int(def->num_cols);
    std::vector<MdbField> fields(columnCount);
    // A long value's pieces come through this buffer, at most a page at a time.
    std::vector<unsigned char> piece(2 * size_t(mdb->fmt->pg_size) + MDB_MEMO_OVERHEAD);
    QVariantList values(columnCount);
    qint64 rowNumber = 0;
    auto damaged = [&](const QString &what) {
        return fail(error, QStringLiteral("「%1」は壊れていて、表「%2」の %3 行目の%4が読めません。").arg(shown, name).arg(rowNumber).arg(what));
    };
    while (mdb_fetch_row(def)) {
        ++rowNumber;
        // The library has just read this row from the page it holds; its fields are taken
        // apart again here so that each keeps its null flag and raw bytes.
        int start = 0;
        size_t length = 0;
        if (mdb_find_row(mdb, int(def->cur_row) - 1, &start, &length) != 0)
            return damaged(QStringLiteral("行"));
        start &= 0x1fff;
        const int cracked = mdb_crack_row(def, start, length, fields.data());
        if (cracked != columnCount)
            return damaged(QStringLiteral("行"));
        for (int i = 0; i < columnCount; ++i) {
            const MdbField &field = fields[i];
            auto *column = static_cast<MdbColumn *>(g_ptr_array_index(def->columns, field.colnum));
            const auto *bytes = static_cast<const unsigned char *>(field.value);
            QVariant &value = values[field.colnum];
            // A Yes/No keeps its value in the null flag: set means Yes.
            if (column->col_type == MDB_BOOL) {
                value = QVariant(!field.is_null);
                continue;
            }
            if (field.is_null) {
                value = QVariant();
                continue;
            }
            const QByteArrayView raw(reinterpret_cast<const char *>(bytes), field.siz);
            switch (column->col_type) {
            case MDB_BYTE: value = qint64(bytes[0]); break;
            case MDB_INT: value = littleEndian(bytes, 2); break;
            case MDB_LONGINT:
            case MDB_COMPLEX: value = littleEndian(bytes, 4); break;
            case MDB_MONEY: value = currencyText(littleEndian(bytes, 8)); break;
            case MDB_FLOAT: {
                float f;
                std::memcpy(&f, bytes, 4);
                value = double(f);
                break;
            }
            case MDB_DOUBLE: {
                double d;
                std::memcpy(&d, bytes, 8);
                value = d;
                break;
            }
            case MDB_DATETIME: {
                double d;
                std::memcpy(&d, bytes, 8);
                value = JetDate::fromDays(d);
                break;
            }
            case MDB_TEXT: value = m_jet3 ? JetText::fromJet3(raw) : JetText::fromJet4(raw); break;
            case MDB_NUMERIC: {
                char *text = mdb_numeric_to_string(mdb, field.start, column->col_scale, column->col_prec);
                value = QString::fromUtf8(text);
                g_free(text);
                break;
            }
            case MDB_MEMO:
            case MDB_OLE: {
                if (field.siz < MDB_MEMO_OVERHEAD)
                    return damaged(QStringLiteral("列「%1」").arg(QString::fromUtf8(column->name)));
                // The first four bytes: the value's length, its two high bits saying where it lies.
                const quint32 declared = quint32(littleEndian(bytes, 4)) & 0x3FFFFFFFu;
                QByteArray whole;
                if (declared > 0) {
                    std::memcpy(piece.data(), bytes, MDB_MEMO_OVERHEAD);
                    column->bind_ptr = piece.data();
                    size_t size = 0;
                    void *read = mdb_ole_read_full(mdb, column, &size);
                    column->bind_ptr = nullptr;
                    whole = QByteArray(static_cast<const char *>(read), qsizetype(size));
                    std::free(read);
                    if (quint32(whole.size()) != declared)
                        return damaged(QStringLiteral("列「%1」（長さ %2 バイトのうち %3 バイトしかありません）")
                                           .arg(QString::fromUtf8(column->name))
                                           .arg(declared)
                                           .arg(whole.size()));
                }
                if (column->col_type == MDB_OLE)
                    value = whole;
                else
                    value = m_jet3 ? JetText::fromJet3(whole) : JetText::fromJet4(whole);
                break;
            }
            default: value = QByteArray(raw.data(), raw.size()); break;
            }
        }
        if (!take(values))
            return false;
    }
    // The library ends a table quietly at a page it cannot read; the definition's count of
    // rows tells a damaged file from a short table.
    if (rowNumber != qint64(def->num_rows))
        return fail(error, QStringLiteral("「%1」は壊れていて、表「%2」の %3 行のうち %4 行しか読めません。").arg(shown, name).arg(def->num_rows).arg(rowNumber));
    return true;
}

QString JetReader::typeName(Type type)
{
    switch (type) {
    case Type::YesNo: return QStringLiteral("Yes/No");
    case Type::Byte: return QStringLiteral("Byte");
    case Type::Integer: return QStringLiteral("Integer");
    case Type::Long: return QStringLiteral("Long Integer");
    case Type::Currency: return QStringLiteral("Currency");
    case Type::Single: return QStringLiteral("Single");
    case Type::Double: return QStringLiteral("Double");
    case Type::DateTime: return QStringLiteral("Date/Time");
    case Type::Binary: return QStringLiteral("Binary");
    case Type::Text: return QStringLiteral("Text");
    case Type::Ole: return QStringLiteral("OLE Object");
    case Type::Memo: return QStringLiteral("Memo");
    case Type::ReplicationId: return QStringLiteral("Replication ID");
    case Type::Decimal: return QStringLiteral("Decimal");
    case Type::Other: break;
    }
    return QStringLiteral("Other");
}
