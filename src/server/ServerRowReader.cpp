/*
 * Runs statements through libpq on a borrowed connection, which it never closes, and turns the
 * replies into Qt values. exec() drops the previous result, sends the parameters as text and
 * leaves the whole result, or in one-row mode the first row, in m_result. next() then moves to a
 * row, and value(), keyCell() and integer() read a cell of it; they do not check the position, so
 * they need a next() that returned true. In one-row mode the connection stays busy until the
 * replies are read to the end, which clear() sees to.
 */
#include "server/ServerRowReader.h"

#include "common/JapaneseDate.h"
#include "files/DatabaseError.h"

#include <QDate>
#include <QSqlDriver>
#include <QSqlError>

#include <libpq-fe.h>

#include <cstdlib>
#include <vector>

namespace {

// The server's numbers for its built-in types, which never change.
constexpr Oid kBool = 16;
constexpr Oid kInt8 = 20;
constexpr Oid kInt2 = 21;
constexpr Oid kInt4 = 23;
constexpr Oid kOid = 26;
constexpr Oid kFloat4 = 700;
constexpr Oid kFloat8 = 701;
constexpr Oid kNumeric = 1700;
constexpr Oid kDate = 1082;

// The type Qt's driver gives a column of the server's type; a register holds no other kinds.
QMetaType typeOf(Oid type)
{
    // Dates fall under the default as text; value() deals with a null date before it asks here.
    switch (type) {
    case kBool:
        return QMetaType::fromType<bool>();
    case kInt8:
        return QMetaType::fromType<qlonglong>();
    case kInt2:
    case kInt4:
    case kOid:
        return QMetaType::fromType<int>();
    case kFloat4:
    case kFloat8:
    case kNumeric:
        return QMetaType::fromType<double>();
    default:
        return QMetaType::fromType<QString>();
    }
}

} // namespace

ServerRowReader::ServerRowReader(pg_conn *connection)
    : m_connection(connection)
{
}

ServerRowReader::~ServerRowReader()
{
    clear();
}

pg_conn *ServerRowReader::idleHandleOf(const QSqlDatabase &db)
{
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "pg_conn*") != 0)
        return nullptr;
    pg_conn *connection = *static_cast<pg_conn *const *>(handle.constData());
    // Only a command still under way turns the connection away; an open transaction passes, even a
    // failed one.
    return PQtransactionStatus(connection) == PQTRANS_ACTIVE ? nullptr : connection;
}

void ServerRowReader::clear()
{
    // m_failure is left as it is, because exec() records the reason before it calls this and
    // failure() reads it afterwards.
    finish();
    PQclear(m_result);
    m_result = nullptr;
    m_row = -1;
    m_rows = 0;
}

// Each turn copies the stretch from i to end, a single character unless a quote or a comment
// starts there. So "a = '?' AND b = ? AND c = ?" becomes "a = '?' AND b = $1 AND c = $2".
QString ServerRowReader::numberedMarks(const QString &sql)
{
    QString numbered;
    numbered.reserve(sql.size() + sql.size() / 4);
    int mark = 0;
    const qsizetype size = sql.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = sql[i];
        qsizetype end = i;
        if (c == u'\'' || c == u'"') {
            // A doubled quote inside is two quotes in a row, which this walks over as an end and
            // a new start.
            end = sql.indexOf(c, i + 1);
        } else if (c == u'-' && i + 1 < size && sql[i + 1] == u'-') {
            end = sql.indexOf(u'\n', i);
        } else if (c == u'/' && i + 1 < size && sql[i + 1] == u'*') {
            end = sql.indexOf(QStringLiteral("*/"), i + 2);
            // The search stops at the star, so one more step takes in the slash.
            if (end >= 0)
                ++end;
        } else if (c == u'?') {
            numbered += u'$' + QString::number(++mark);
            continue;
        }
        // A quote or comment that is never closed, or a line comment on the last line, runs to the
        // end of the text.
        if (end < 0)
            end = size - 1;
        numbered += QStringView(sql).mid(i, end - i + 1);
        i = end;
    }
    return numbered;
}

QString ServerRowReader::lastError() const
{
    // Without a result, as when the statement could not be sent, the message comes from the
    // connection and there is no SQLSTATE.
    const char *state = m_result ? PQresultErrorField(m_result, PG_DIAG_SQLSTATE) : nullptr;
    const char *message = m_result ? PQresultErrorMessage(m_result) : PQerrorMessage(m_connection);
    const QSqlError::ErrorType type = PQstatus(m_connection) == CONNECTION_BAD ? QSqlError::ConnectionError : QSqlError::StatementError;
    return DatabaseError::describe(QSqlError(QString(), QString::fromUtf8(message).trimmed(), type, QString::fromLatin1(state)));
}

bool ServerRowReader::exec(const QString &sql, const QVariantList &parameters, QString *error)
{
    clear();
    m_failure.clear();
    const int count = int(parameters.size());
    // Type 0 lets the server infer the type, and a value left as a null pointer is sent as SQL
    // NULL. texts has its full size from the start, so the pointers taken into it stay valid.
    std::vector<Oid> types(count, 0);
    std::vector<QByteArray> texts(count);
    std::vector<const char *> values(count, nullptr);
    for (int i = 0; i < count; ++i) {
        const QVariant &parameter = parameters.at(i);
        if (parameter.isNull())
            continue;
        // Numbers go with their type, as Qt's driver writes them into the statement unquoted;
        // any other value is left for the server to take as the column it meets requires.
        switch (parameter.typeId()) {
        case QMetaType::Bool:
            types[i] = kBool;
            texts[i] = parameter.toBool() ? "t" : "f";
            break;
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
            types[i] = kInt8;
            texts[i] = QByteArray::number(parameter.toLongLong());
            break;
        case QMetaType::Double:
            types[i] = kFloat8;
            // Seventeen significant digits bring a double back exactly; 0.1 goes out as
            // 0.10000000000000001.
            texts[i] = QByteArray::number(parameter.toDouble(), 'g', 17);
            break;
        default:
            texts[i] = parameter.toString().toUtf8();
        }
        values[i] = texts[i].constData();
    }
    if (m_oneAtATime) {
        // The closing 0 asks for results as text, the form that value(), keyCell() and integer()
        // parse.
        m_sending = PQsendQueryParams(m_connection, numberedMarks(sql).toUtf8().constData(), count, types.data(), values.data(),
                                      nullptr, nullptr, 0)
                    == 1;
        // libpq accepts single-row mode only straight after sending, before the first reply is
        // fetched.
        if (m_sending && PQsetSingleRowMode(m_connection) == 1 && nextReply()) {
            // The first row is read already, for the names of the columns; next() steps onto it.
            m_row = -1;
            return true;
        }
        if (m_failure.isEmpty() && m_result && PQresultStatus(m_result) == PGRES_TUPLES_OK)
            return true; // no rows
        // nextReply() has recorded its own failure already; the reason is still missing when the
        // sending itself failed. It has to be fetched before clear() frees the result.
        if (m_failure.isEmpty())
            m_failure = lastError();
        clear();
        if (error)
            *error = m_failure;
        return false;
    }
    m_result = PQexecParams(m_connection, numberedMarks(sql).toUtf8().constData(), count, types.data(), values.data(),
                            nullptr, nullptr, 0);
    const ExecStatusType status = m_result ? PQresultStatus(m_result) : PGRES_FATAL_ERROR;
    if (status == PGRES_TUPLES_OK || status == PGRES_COMMAND_OK) {
        // A command that returns no rows counts 0 here, so the first next() is false.
        m_rows = PQntuples(m_result);
        return true;
    }
    // Taken before clear(), which frees the result that holds the message.
    m_failure = lastError();
    clear();
    if (error)
        *error = m_failure;
    return false;
}

QStringList ServerRowReader::fieldNames() const
{
    QStringList names;
    // After a one-row read without rows the names are still there, since the closing reply is
    // kept.
    const int width = m_result ? PQnfields(m_result) : 0;
    for (int i = 0; i < width; ++i)
        names.append(QString::fromUtf8(PQfname(m_result, i)));
    return names;
}

bool ServerRowReader::nextReply()
{
    pg_result *reply = PQgetResult(m_connection);
    const ExecStatusType status = reply ? PQresultStatus(reply) : PGRES_FATAL_ERROR;
    if (status == PGRES_SINGLE_TUPLE) {
        // Each row is a result of its own and replaces the one before, so the row index within it
        // is 0 every time.
        PQclear(m_result);
        m_result = reply;
        m_row = 0;
        m_rows = 1;
        return true;
    }
    m_rows = 0;
    if (status == PGRES_TUPLES_OK) {
        // The end of the rows, which still names the columns.
        PQclear(m_result);
        m_result = reply;
    } else {
        PQclear(m_result);
        m_result = reply;
        // lastError() looks at m_result, so the failed reply must be in place first.
        m_failure = lastError();
    }
    // Takes the null reply that closes the statement, so that m_sending turns false and later
    // calls of next() stay false.
    finish();
    return false;
}

void ServerRowReader::finish()
{
    // libpq takes no new statement until PQgetResult has returned null. Leaving a read early
    // therefore still fetches all the rows that remain.
    while (m_sending) {
        pg_result *rest = PQgetResult(m_connection);
        m_sending = rest != nullptr;
        PQclear(rest);
    }
}

bool ServerRowReader::next()
{
    // With two rows, exec() has fetched the first, so the first call only steps onto it. The
    // second call fetches the other row, and the third meets the closing reply and returns false.
    if (m_oneAtATime && m_row == -1 && m_rows == 1) {
        m_row = 0;
        return true;
    }
    // False can mean the end or a failure partway through the rows; failure() tells which.
    if (m_oneAtATime)
        return m_sending && nextReply();
    // The whole result came in one reply: a failure is known at exec, none can come between rows.
    if (m_row + 1 >= m_rows)
        return false;
    ++m_row;
    return true;
}

QVariant ServerRowReader::value(int field) const
{
    // A null cell keeps its column's type, except a date, which gives a QVariant without any type.
    const Oid type = PQftype(m_result, field);
    if (PQgetisnull(m_result, m_row, field))
        return type == kDate ? QVariant() : QVariant(typeOf(type));
    const char *text = PQgetvalue(m_result, m_row, field);
    switch (type) {
    case kBool:
        return QVariant(text[0] == 't');
    case kInt8:
        return QVariant(qlonglong(std::strtoll(text, nullptr, 10)));
    case kInt2:
    case kInt4:
    case kOid:
        return QVariant(int(std::strtol(text, nullptr, 10)));
    case kFloat4:
    case kFloat8:
    case kNumeric:
        // The bytes are used in place without a copy, as m_result outlives the conversion.
        // QByteArray reads the number with a decimal point whatever the locale.
        return QVariant(QByteArray::fromRawData(text, PQgetlength(m_result, m_row, field)).toDouble());
    case kDate: {
        // Held as ISO text, as the file holds dates; a day the calendar cannot hold reads as none.
        const QDate date = QDate::fromString(QLatin1String(text), Qt::ISODate);
        return date.isValid() ? QVariant(JapaneseDate::iso(date)) : QVariant();
    }
    default:
        return QVariant(QString::fromUtf8(text, PQgetlength(m_result, m_row, field)));
    }
}

// Makes the key straight from the server's text for 64-bit integers and dates, without a QVariant
// in between. Nulls, other types and dates not in the fixed form go through value().
KeyCell ServerRowReader::keyCell(int field, QVector<QVariant> *others) const
{
    if (!PQgetisnull(m_result, m_row, field)) {
        const char *text = PQgetvalue(m_result, m_row, field);
        switch (PQftype(m_result, field)) {
        case kInt8:
            return {KeyCell::Kind::LongLong, std::strtoll(text, nullptr, 10)};
        case kDate:
            // A day of the calendar in its ISO form: the text a read of it gives.
            if (const std::optional<qint64> digits = KeyCell::fixedFormDigits(text, PQgetlength(m_result, m_row, field)))
                return KeyCell::fixedFormText(*digits);
            break;
        default:
            break;
        }
    }
    return KeyCell::of(value(field), others);
}

qint64 ServerRowReader::integer(int field) const
{
    // libpq gives an empty string for a null cell, which reads as 0; a caller that must tell the
    // two apart needs value().
    return std::strtoll(PQgetvalue(m_result, m_row, field), nullptr, 10);
}
