#include "data/SqlQueryRowReader.h"

#include "common/JapaneseDate.h"
#include "files/DatabaseError.h"

#include <QDate>
#include <QSqlError>
#include <QSqlRecord>

SqlQueryRowReader::SqlQueryRowReader(const QSqlDatabase &db)
    : m_query(db)
{
    m_query.setForwardOnly(true);
}

bool SqlQueryRowReader::exec(const QString &sql, const QVariantList &parameters, QString *error)
{
    m_failure.clear();
    const bool prepared = m_query.prepare(sql);
    for (const QVariant &parameter : parameters)
        m_query.addBindValue(parameter);
    if (prepared && m_query.exec())
        return true;
    m_failure = DatabaseError::of(m_query);
    if (error)
        *error = m_failure;
    return false;
}

QStringList SqlQueryRowReader::fieldNames() const
{
    QStringList names;
    const QSqlRecord record = m_query.record();
    for (int i = 0; i < record.count(); ++i)
        names.append(record.fieldName(i));
    return names;
}

bool SqlQueryRowReader::next()
{
    if (m_query.next())
        return true;
    // A step that fails (on a lost connection, for one) ends the rows as the last one does;
    // only the error tells them apart.
    if (m_query.lastError().isValid())
        m_failure = DatabaseError::of(m_query);
    return false;
}

QVariant SqlQueryRowReader::value(int field) const
{
    // Dates are held as ISO text, as the file holds them; the server gives dates.
    const QVariant value = m_query.value(field);
    if (value.typeId() != QMetaType::QDate)
        return value;
    return value.toDate().isValid() ? QVariant(JapaneseDate::iso(value.toDate())) : QVariant();
}

qint64 SqlQueryRowReader::integer(int field) const
{
    return m_query.value(field).toLongLong();
}
