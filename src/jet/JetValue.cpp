#include "jet/JetValue.h"

#include "common/JapaneseDate.h"

#include <QDate>
#include <QDateTime>

#include <cmath>

namespace {

std::optional<qint64> wholeNumber(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::LongLong:
        return value.toLongLong();
    case QMetaType::Double: {
        const double d = value.toDouble();
        if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9.0e15)
            return qint64(d);
        return std::nullopt;
    }
    case QMetaType::QString: {
        bool ok = false;
        const qint64 n = value.toString().trimmed().toLongLong(&ok);
        return ok ? std::optional<qint64>(n) : std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

QString shown(const QVariant &value)
{
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    if (value.typeId() == QMetaType::QByteArray)
        return QStringLiteral("（バイナリ %1 バイト）").arg(value.toByteArray().size());
    return value.toString();
}

} // namespace

std::optional<QVariant> JetValue::forColumn(const QVariant &value, const Schema::Column &column, bool *timeDropped, QString *why)
{
    *timeDropped = false;
    if (value.isNull())
        return QVariant();
    switch (column.kind) {
    case Schema::Kind::Integer: {
        const std::optional<qint64> n = wholeNumber(value);
        if (!n || value.typeId() == QMetaType::Bool) {
            *why = QStringLiteral("「%1」は整数ではありません").arg(shown(value));
            return std::nullopt;
        }
        if (*n < column.lowest || *n > column.highest) {
            *why = QStringLiteral("%1 は %2 から %3 までの範囲の外です").arg(*n).arg(column.lowest).arg(column.highest);
            return std::nullopt;
        }
        return QVariant(*n);
    }
    case Schema::Kind::Text:
    case Schema::Kind::LongText:
        switch (value.typeId()) {
        case QMetaType::QString:
            return value;
        case QMetaType::LongLong:
            return QVariant(QString::number(value.toLongLong()));
        case QMetaType::Double:
            return QVariant(QString::number(value.toDouble(), 'g', 17));
        default:
            *why = QStringLiteral("「%1」は文字列の列に入りません").arg(shown(value));
            return std::nullopt;
        }
    case Schema::Kind::Date:
        if (value.typeId() == QMetaType::QDateTime) {
            const QDateTime at = value.toDateTime();
            *timeDropped = at.time() != QTime(0, 0);
            return QVariant(at.date());
        }
        if (value.typeId() == QMetaType::QString) {
            if (const std::optional<QDate> date = JapaneseDate::parse(value.toString()))
                return QVariant(*date);
        }
        *why = QStringLiteral("「%1」は日付ではありません").arg(shown(value));
        return std::nullopt;
    }
    return value;
}

QVariant JetValue::bound(const QVariant &value, SqlDialect target)
{
    if (value.isNull())
        return value;
    switch (value.typeId()) {
    case QMetaType::QDate:
        return target == SqlDialect::Postgres ? value : QVariant(JapaneseDate::iso(value.toDate()));
    case QMetaType::QDateTime: {
        // Wall-clock time, given as text so that no time zone of the driver's moves it.
        const QDateTime at = value.toDateTime();
        if (target == SqlDialect::Postgres)
            return QVariant(at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
        return QVariant(at.toString(at.time() == QTime(0, 0) ? QStringLiteral("yyyy-MM-dd") : QStringLiteral("yyyy-MM-ddTHH:mm:ss")));
    }
    case QMetaType::Bool:
        return target == SqlDialect::Postgres ? value : QVariant(qint64(value.toBool() ? 1 : 0));
    default:
        return value;
    }
}

QString JetValue::declaration(JetReader::Type type, SqlDialect target)
{
    const bool server = target == SqlDialect::Postgres;
    switch (type) {
    case JetReader::Type::YesNo: return server ? QStringLiteral("boolean") : QStringLiteral("INTEGER");
    case JetReader::Type::Byte:
    case JetReader::Type::Integer: return server ? QStringLiteral("smallint") : QStringLiteral("INTEGER");
    case JetReader::Type::Long: return server ? QStringLiteral("integer") : QStringLiteral("INTEGER");
    // Exact decimals: SQLite would turn a NUMERIC into a double and lose the last digits.
    case JetReader::Type::Currency: return server ? QStringLiteral("numeric(19,4)") : QStringLiteral("TEXT");
    case JetReader::Type::Decimal: return server ? QStringLiteral("numeric") : QStringLiteral("TEXT");
    case JetReader::Type::Single:
    case JetReader::Type::Double: return server ? QStringLiteral("double precision") : QStringLiteral("REAL");
    case JetReader::Type::DateTime: return server ? QStringLiteral("timestamp") : QStringLiteral("TEXT");
    case JetReader::Type::Text:
    case JetReader::Type::Memo: return server ? QStringLiteral("text") : QStringLiteral("TEXT");
    case JetReader::Type::Binary:
    case JetReader::Type::Ole:
    case JetReader::Type::ReplicationId:
    case JetReader::Type::Other: break;
    }
    return server ? QStringLiteral("bytea") : QStringLiteral("BLOB");
}
