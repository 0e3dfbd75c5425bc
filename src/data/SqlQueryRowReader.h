#pragma once

#include "data/RowReader.h"

#include <QSqlDatabase>
#include <QSqlQuery>

// Reads through Qt SQL, forward only: the reader for a connection whose own interface cannot
// take the statement now.
class SqlQueryRowReader final : public RowReader
{
public:
    explicit SqlQueryRowReader(const QSqlDatabase &db);

    bool exec(const QString &sql, const QVariantList &parameters, QString *error) override;
    QStringList fieldNames() const override;
    bool next() override;
    QVariant value(int field) const override;
    qint64 integer(int field) const override;
    QString failure() const override { return m_failure; }

private:
    QSqlQuery m_query;
    QString m_failure;
};
