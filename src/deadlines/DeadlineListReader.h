#pragma once

#include <QStringList>
#include <QVariant>
#include <QVector>

#include <memory>

class RowReader;

// The rows of one deadline list read forward, one at a time, with values as a row set holds
// them: a list of any length is written out without being held.
class DeadlineListReader
{
public:
    // Runs the statement (in the office engine's form) on the named connection; none, with
    // *error, when it is refused.
    static std::unique_ptr<DeadlineListReader> open(const QString &connectionName, const QString &statement, QString *error);
    ~DeadlineListReader();

    // The list's columns, as a row set of the statement names them.
    const QStringList &columns() const { return m_columns; }
    // Steps to the next row; false at the end and on a failure, which failure() then names.
    bool next();
    // The current row's values, one for each column.
    const QVector<QVariant> &values() const { return m_values; }
    QString failure() const;

private:
    explicit DeadlineListReader(std::unique_ptr<RowReader> reader);

    std::unique_ptr<RowReader> m_reader;
    QStringList m_columns;
    QVector<int> m_fields;
    QVector<QVariant> m_values;
};
