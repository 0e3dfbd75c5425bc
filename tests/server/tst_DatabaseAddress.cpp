#include "server/DatabaseAddress.h"

#include <QtTest>

class TestDatabaseAddress : public QObject
{
    Q_OBJECT

private slots:
    // However an address was typed, what people are shown of it never holds a password.
    void shownToPeopleWithoutAnyPassword_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("file") << "/srv/office/MainDB.mdb" << "/srv/office/MainDB.mdb";
        QTest::newRow("address taken") << "postgresql://yamada@server:5433/register?sslmode=require" << "register（server:5433）";
        QTest::newRow("socket folder") << "postgresql://yamada@/register?host=/run/postgresql" << "register（/run/postgresql）";
        QTest::newRow("password after the user") << "postgresql://writer:secret@server/register" << "postgresql://writer@server/register";
        QTest::newRow("password parameter")
            << "postgresql://writer@server/register?sslmode=require&password=secret" << "postgresql://writer@server/register?sslmode=require";
        QTest::newRow("ssl key's password") << "postgresql://writer@/register?sslpassword=secret&host=/tmp"
                                            << "postgresql://writer@/register?host=/tmp";
        QTest::newRow("spelt in percent signs") << "postgresql://writer@/register?pass%77ord=secret" << "postgresql://writer@/register";
        QTest::newRow("unknown parameter and a password") << "postgres://w:secret@h/r?options=-c&password=secret#x"
                                                          << "postgres://w@h/r?options=-c";
        QTest::newRow("not an address at all") << "postgresql://:secret@" << "postgresql://@";
    }
    void shownToPeopleWithoutAnyPassword()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QCOMPARE(DatabaseAddress::forPeople(text), shown);
        QString error;
        if (!DatabaseAddress::parse(text, &error))
            QVERIFY2(!error.contains(QStringLiteral("secret")), qPrintable(error));
    }
};

QTEST_GUILESS_MAIN(TestDatabaseAddress)
#include "tst_DatabaseAddress.moc"
