#include "support/SideConnection.h"

#include "data/Schema.h"
#include "support/TestDatabase.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <QtTest>

SideConnection::SideConnection(const QString &path)
    : m_name(QStringLiteral("side-") + QUuid::createUuid().toString())
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
    db.setDatabaseName(path);
    if (!db.open())
        qWarning() << "side connection:" << db.lastError().text();
}

SideConnection::~SideConnection()
{
    close();
}

bool SideConnection::isOpen() const
{
    return QSqlDatabase::contains(m_name) && database().isOpen();
}

QSqlDatabase SideConnection::database() const
{
    return QSqlDatabase::database(m_name, false);
}

bool SideConnection::createEarlierTables()
{
    for (const Schema::Table &table : Schema::tables()) {
        QStringList defs;
        for (const Schema::Column &column : table.columns) {
            if (Schema::isAssignedByDatabase(table, column))
                defs.append(QStringLiteral("\"%1\" INTEGER PRIMARY KEY AUTOINCREMENT").arg(column.name));
            else
                defs.append(QStringLiteral("\"%1\" %2").arg(column.name, column.kind == Schema::Kind::Integer
                                                                             ? QStringLiteral("INTEGER")
                                                                             : QStringLiteral("TEXT")));
        }
        if (!exec(QStringLiteral("CREATE TABLE \"%1\" (%2)").arg(table.name, defs.join(QStringLiteral(", ")))))
            return false;
    }
    return exec(QStringLiteral("CREATE INDEX idx_app_docket ON 出願管理(整理番号)"))
           && exec(QStringLiteral("CREATE INDEX idx_app_id ON 出願管理(出願ID)"))
           && exec(QStringLiteral("CREATE INDEX idx_int_docket ON 中間処理管理(整理番号)"))
           && exec(QStringLiteral("CREATE INDEX idx_ann_docket ON 年金管理(整理番号)"));
}

bool SideConnection::exec(const QString &sql)
{
    QSqlQuery query(database());
    const bool ok = query.exec(sql);
    if (!ok)
        qWarning() << sql << query.lastError().text();
    return ok;
}

void SideConnection::insert(const QString &table, const QVariantMap &values)
{
    TestDatabase::insertInto(database(), table, values);
}

QVariant SideConnection::scalar(const QString &sql)
{
    return TestDatabase::scalarOn(database(), sql);
}

void SideConnection::close()
{
    if (!QSqlDatabase::contains(m_name))
        return;
    {
        QSqlDatabase db = database();
        db.close();
    }
    QSqlDatabase::removeDatabase(m_name);
}
