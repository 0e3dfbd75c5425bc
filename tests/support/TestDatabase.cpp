#include "support/TestDatabase.h"

#include "common/JapaneseDate.h"
#include "data/Connection.h"
#include "data/Schema.h"
#include "data/SqlName.h"
#include "data/TemplateDatabase.h"

#include <QDir>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QtTest>

TestDatabase::TestDatabase()
{
    QString error;
    m_ok = m_dir.isValid() && TemplateDatabase::create(databasePath(), &error) && Connection::open(databasePath(), &error);
    if (!m_ok)
        qWarning() << "test database:" << error;
}

TestDatabase::~TestDatabase()
{
    Connection::close();
}

QString TestDatabase::databasePath() const
{
    return m_dir.path() + QStringLiteral("/Data/MainDB.mdb");
}

void TestDatabase::insert(const QString &table, const QVariantMap &values)
{
    insertInto(Connection::database(), table, values);
}

void TestDatabase::insertInto(QSqlDatabase db, const QString &table, const QVariantMap &values)
{
    QStringList names;
    QStringList marks;
    for (auto it = values.begin(); it != values.end(); ++it) {
        names.append(SqlName::quoted(it.key()));
        marks.append(QStringLiteral("?"));
    }
    QSqlQuery query(db);
    QVERIFY2(query.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                               .arg(SqlName::quoted(table), names.join(u','), marks.join(u','))),
             qPrintable(query.lastError().text()));
    for (auto it = values.begin(); it != values.end(); ++it) {
        QVariant v = it.value();
        if (Schema::isDateColumn(it.key()) && !v.isNull()) {
            if (const auto date = JapaneseDate::parse(v.toString()))
                v = JapaneseDate::iso(*date);
        }
        query.addBindValue(v);
    }
    QVERIFY2(query.exec(), qPrintable(query.lastError().text()));
}

QVariant TestDatabase::scalar(const QString &sql)
{
    return scalarOn(Connection::database(), sql);
}

QVariant TestDatabase::scalarOn(QSqlDatabase db, const QString &sql)
{
    QSqlQuery query(db);
    if (!query.exec(sql) || !query.next()) {
        qWarning() << sql << query.lastError().text();
        return QVariant();
    }
    return query.value(0);
}
