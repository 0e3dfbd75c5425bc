#include "data/SqliteRowReader.h"

#include "files/SqliteFile.h"

#include <sqlite3.h>

SqliteRowReader::SqliteRowReader(sqlite3 *connection)
    : m_connection(connection)
{
}

SqliteRowReader::~SqliteRowReader()
{
    finish();
}

void SqliteRowReader::finish()
{
    sqlite3_finalize(m_statement);
    m_statement = nullptr;
}

QString SqliteRowReader::lastError() const
{
    return SqliteFile::describe(sqlite3_extended_errcode(m_connection), QString::fromUtf8(sqlite3_errmsg(m_connection)));
}

bool SqliteRowReader::exec(const QString &sql, const QVariantList &parameters, QString *error)
{
    finish();
    m_failure.clear();
    const QByteArray text = sql.toUtf8();
    int result = sqlite3_prepare_v2(m_connection, text.constData(), int(text.size()), &m_statement, nullptr);
    for (int i = 0; result == SQLITE_OK && i < parameters.size(); ++i)
        result = bindParameter(m_statement, i + 1, parameters.at(i));
    if (result == SQLITE_OK)
        return true;
    m_failure = lastError();
    finish();
    if (error)
        *error = m_failure;
    return false;
}

int SqliteRowReader::bindParameter(sqlite3_stmt *statement, int index, const QVariant &parameter)
{
    switch (parameter.isNull() ? QMetaType::UnknownType : parameter.typeId()) {
    case QMetaType::UnknownType:
        return sqlite3_bind_null(statement, index);
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return sqlite3_bind_int64(statement, index, parameter.toLongLong());
    case QMetaType::Double:
        return sqlite3_bind_double(statement, index, parameter.toDouble());
    default: {
        const QByteArray bound = parameter.toString().toUtf8();
        return sqlite3_bind_text(statement, index, bound.constData(), int(bound.size()), SQLITE_TRANSIENT);
    }
    }
}

QStringList SqliteRowReader::fieldNames() const
{
    QStringList names;
    const int width = m_statement ? sqlite3_column_count(m_statement) : 0;
    for (int i = 0; i < width; ++i) {
        // As Qt SQL names them, so that a column keeps its name whichever reads it.
        names.append(QString::fromUtf8(sqlite3_column_name(m_statement, i)).remove(u'"'));
    }
    return names;
}

bool SqliteRowReader::next()
{
    if (!m_statement)
        return false;
    const int result = sqlite3_step(m_statement);
    if (result == SQLITE_ROW)
        return true;
    if (result != SQLITE_DONE)
        m_failure = lastError();
    // The names stay readable after the last row; the statement's read lock goes.
    sqlite3_reset(m_statement);
    return false;
}

QVariant SqliteRowReader::value(int field) const
{
    switch (sqlite3_column_type(m_statement, field)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_column_int64(m_statement, field)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(m_statement, field));
    case SQLITE_NULL:
        // Qt SQL gives a null of the text type.
        return QVariant(QMetaType::fromType<QString>());
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char *>(sqlite3_column_blob(m_statement, field)),
                                   sqlite3_column_bytes(m_statement, field)));
    default: {
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, field));
        return QVariant(QString::fromUtf8(text, sqlite3_column_bytes(m_statement, field)));
    }
    }
}

KeyCell SqliteRowReader::keyCell(int field, QVector<QVariant> *others) const
{
    switch (sqlite3_column_type(m_statement, field)) {
    case SQLITE_INTEGER:
        return {KeyCell::Kind::LongLong, sqlite3_column_int64(m_statement, field)};
    case SQLITE_NULL:
        return {KeyCell::Kind::NullText, 0};
    case SQLITE_TEXT: {
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, field));
        if (const std::optional<KeyCell> cell = KeyCell::ofText(text, sqlite3_column_bytes(m_statement, field)))
            return *cell;
        break;
    }
    default:
        break;
    }
    return KeyCell::of(value(field), others);
}

qint64 SqliteRowReader::integer(int field) const
{
    return sqlite3_column_int64(m_statement, field);
}
