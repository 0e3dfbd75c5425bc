#include "files/RegisterLocation.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class TestRegisterLocation : public QObject
{
    Q_OBJECT

private slots:
    // What names a register is read once: a server's address, accepted or refused with its
    // reason, or else a file's path as it was given.
    void readWhereItIsNamed_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("server");
        QTest::addColumn<QString>("kept");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("file") << "/srv/office/MainDB.mdb" << false << "/srv/office/MainDB.mdb" << "postgresql:// で始めて下さい。";
        QTest::newRow("file with spaces kept") << " Data/Main DB.mdb " << false << " Data/Main DB.mdb " << "postgresql:// で始めて下さい。";
        QTest::newRow("file named like a scheme") << "postgresql/MainDB.mdb" << false << "postgresql/MainDB.mdb" << "postgresql:// で始めて下さい。";
        QTest::newRow("address") << "postgresql://yamada@server:5433/register?sslmode=require" << true
                                 << "postgresql://yamada@server:5433/register?sslmode=require" << "";
        QTest::newRow("short scheme in capitals") << "POSTGRES://server/register" << true << "POSTGRES://server/register" << "";
        QTest::newRow("spaces around an address") << "  postgresql://server/register\n" << true << "postgresql://server/register" << "";
        QTest::newRow("password after the user") << "postgresql://writer:secret@server/register" << true
                                                 << "postgresql://writer:secret@server/register" << "パスワードはアドレスに書かず、~/.pgpass などに置いて下さい。";
        QTest::newRow("password parameter") << "postgresql://server/register?password=secret" << true
                                            << "postgresql://server/register?password=secret" << "パスワードはアドレスに書かず、~/.pgpass などに置いて下さい。";
        QTest::newRow("parameter of its own") << "postgresql://server/register?options=-cwork_mem=64MB" << true
                                              << "postgresql://server/register?options=-cwork_mem=64MB" << "「options」は使えない指定です。";
        QTest::newRow("port out of range") << "postgresql://server/register?port=70000" << true << "postgresql://server/register?port=70000"
                                           << "ポート番号「70000」は正しくありません。";
        QTest::newRow("no database") << "postgresql://server/" << true << "postgresql://server/" << "データベース名がありません。";
        QTest::newRow("value that would add a parameter") << "postgresql://server/register?sslmode=require%20host%3Devil" << true
                                                          << "postgresql://server/register?sslmode=require%20host%3Devil"
                                                          << "指定の値「require host=evil」に使えない文字があります。";
        QTest::newRow("fragment") << "postgresql://server/register#part" << true << "postgresql://server/register#part"
                                  << "アドレスの形が正しくありません。";
    }
    void readWhereItIsNamed()
    {
        QFETCH(QString, text);
        QFETCH(bool, server);
        QFETCH(QString, kept);
        QFETCH(QString, refusal);
        const RegisterLocation location = RegisterLocation::of(text);
        QCOMPARE(location.isServer(), server);
        QCOMPARE(location.text(), kept);
        QCOMPARE(location.resolvedFile().isEmpty(), server);
        QString error = QStringLiteral("untouched");
        const std::optional<DatabaseAddress> address = location.address(&error);
        QCOMPARE(address.has_value(), refusal.isEmpty());
        if (refusal.isEmpty()) {
            QCOMPARE(error, QStringLiteral("untouched"));
        } else {
            QVERIFY2(error.endsWith(refusal), qPrintable(error));
            QVERIFY2(!error.contains(QStringLiteral("secret")), qPrintable(error));
        }
    }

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
        QCOMPARE(RegisterLocation::of(text).forPeople(), shown);
        QString error;
        if (!DatabaseAddress::parse(text, &error))
            QVERIFY2(!error.contains(QStringLiteral("secret")), qPrintable(error));
    }

    // A desk reaches the shared register through links; the work beside the file and the work
    // that replaces it find the file itself, and a register not made yet is where its link points.
    void fileResolvedThroughLinks_data()
    {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("resolved");
        QTest::newRow("the file itself") << "shared/MainDB.mdb" << "shared/MainDB.mdb";
        QTest::newRow("a link to it") << "desk/MainDB.mdb" << "shared/MainDB.mdb";
        QTest::newRow("a link to the link") << "desk/Again.mdb" << "shared/MainDB.mdb";
        QTest::newRow("through a linked folder") << "linked/MainDB.mdb" << "shared/MainDB.mdb";
        QTest::newRow("a link to a file not made yet") << "desk/New.mdb" << "shared/New.mdb";
        QTest::newRow("a file not made yet") << "desk/Fresh.mdb" << "desk/Fresh.mdb";
    }
    void fileResolvedThroughLinks()
    {
        QFETCH(QString, given);
        QFETCH(QString, resolved);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // The folder's own name may pass through a link as well (/tmp on some systems).
        const QString root = QDir(dir.path()).canonicalPath();
        QVERIFY(QDir(root).mkpath(QStringLiteral("shared")) && QDir(root).mkpath(QStringLiteral("desk")));
        QFile file(root + QStringLiteral("/shared/MainDB.mdb"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QVERIFY(QFile::link(root + QStringLiteral("/shared/MainDB.mdb"), root + QStringLiteral("/desk/MainDB.mdb")));
        QVERIFY(QFile::link(root + QStringLiteral("/desk/MainDB.mdb"), root + QStringLiteral("/desk/Again.mdb")));
        QVERIFY(QFile::link(root + QStringLiteral("/shared"), root + QStringLiteral("/linked")));
        QVERIFY(QFile::link(root + QStringLiteral("/shared/New.mdb"), root + QStringLiteral("/desk/New.mdb")));

        const RegisterLocation location = RegisterLocation::of(root + u'/' + given);
        QCOMPARE(location.text(), root + u'/' + given);
        QCOMPARE(location.resolvedFile(), root + u'/' + resolved);
        QCOMPARE(location.forPeople(), root + u'/' + given);
    }
};

QTEST_GUILESS_MAIN(TestRegisterLocation)
#include "tst_RegisterLocation.moc"
