#include "data/OwnConnection.h"
#include "data/Schema.h"
#include "files/SqlDialect.h"
#include "files/SqlName.h"
#include "jet/JetConversion.h"
#include "support/ServerDatabase.h"
#include "support/TestServer.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

QString fixture(const QString &name)
{
    return QStringLiteral(HARVELON_FIXTURES "/jet/") + name;
}

QJsonObject manifestOf(const QString &name)
{
    QFile file(fixture(name + QStringLiteral(".manifest.json")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

// A value as this test writes it, from the manifest or from the register, whatever type the
// engine gives: what the two must agree on to the letter.
QString shown(const QVariant &value)
{
    if (value.isNull())
        return QStringLiteral("\\N");
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::Double:
        return QString::number(value.toDouble(), 'g', 17);
    case QMetaType::QDate:
        return value.toDate().toString(Qt::ISODate);
    case QMetaType::QDateTime: {
        const QDateTime at = value.toDateTime();
        return at.toString(at.time() == QTime(0, 0) ? QStringLiteral("yyyy-MM-dd") : QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    }
    default:
        return value.toString();
    }
}

QString expectedValue(const QJsonValue &value, const QString &table, const QString &column, const QString &jetType)
{
    if (value.isNull())
        return QStringLiteral("\\N");
    if (value.isBool())
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    if (value.isDouble())
        return jetType == QStringLiteral("Double") ? QString::number(value.toDouble(), 'g', 17) : QString::number(value.toInteger());
    // A date of the register keeps its day alone; a carried-along Date/Time keeps its time.
    const QString text = value.toString();
    if (Schema::column(table, column) && Schema::isDateColumn(column))
        return text.left(10);
    return text;
}

// The rows of a table, each its values joined by tabs, sorted: tables without a key come out
// of the old file in its own order, not in the manifest's order of insertion.
QStringList sortedRows(QStringList rows)
{
    rows.sort();
    return rows;
}

} // namespace

class TestJetConversion : public QObject
{
    Q_OBJECT

    bool onServer() const { return TestServer::wanted(); }

    // A new target: a file in the test's folder, or an empty database on the test server.
    QString newTarget(QTemporaryDir &dir, std::unique_ptr<ServerDatabase> &server, const QString &name)
    {
        if (!onServer())
            return dir.filePath(name + QStringLiteral("-harvelon.mdb"));
        server = std::make_unique<ServerDatabase>();
        return server->address;
    }

    bool openTarget(OwnConnection &connection, const QString &target, QString *error)
    {
        return onServer() ? connection.openServer(RegisterLocation::of(target), error) : connection.openFile(target, true, error);
    }

private slots:
    void initTestCase()
    {
        if (onServer())
            TestServer::skipWithoutServer();
    }

    void everyValueEqualsTheManifest_data()
    {
        QTest::addColumn<QString>("name");
        for (const char *name : {"edge-cases", "office-2000", "office-2003", "older-schema"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }

    // Each table of the manifest, row by row and value by value: texts and memos exact (70,000
    // characters, CR LF, characters outside the BMP), null apart from empty text, integers,
    // dates from 0100 to 9999, the carried-along column and table with their own types; the
    // deleted rows absent. What an older file lacks is there and empty.
    void everyValueEqualsTheManifest()
    {
        QFETCH(QString, name);
        const QJsonObject manifest = manifestOf(name);
        QVERIFY(!manifest.isEmpty());
        QTemporaryDir dir;
        std::unique_ptr<ServerDatabase> server;
        const QString target = newTarget(dir, server, name);
        QVERIFY(!target.isEmpty());
        QString error;
        const std::optional<ConversionSummary> summary = JetConversion::run(fixture(name + QStringLiteral(".mdb")), RegisterLocation::of(target), &error);
        QVERIFY2(summary, qPrintable(error));

        OwnConnection connection(QStringLiteral("test-converted"));
        QVERIFY2(openTarget(connection, target, &error), qPrintable(error));
        QVERIFY2(Schema::verify(connection.database(), &error), qPrintable(error));
        const SqlDialect dialect = SqlDialects::of(connection.database());
        for (const QJsonValue &t : manifest.value(QStringLiteral("tables")).toArray()) {
            const QJsonObject table = t.toObject();
            const QString tableName = table.value(QStringLiteral("name")).toString();
            QStringList columns;
            QStringList types;
            for (const QJsonValue &c : table.value(QStringLiteral("columns")).toArray()) {
                columns.append(c.toObject().value(QStringLiteral("name")).toString());
                types.append(c.toObject().value(QStringLiteral("jetType")).toString());
            }
            QStringList expected;
            for (const QJsonValue &r : table.value(QStringLiteral("rows")).toArray()) {
                const QJsonArray row = r.toArray();
                QStringList values;
                for (int i = 0; i < columns.size(); ++i)
                    values.append(expectedValue(row.at(i), tableName, columns[i], types[i]));
                expected.append(values.join(u'\t'));
            }
            QStringList quoted;
            for (const QString &c : columns)
                quoted.append(SqlName::quoted(c, dialect));
            QSqlQuery query(connection.database());
            query.setNumericalPrecisionPolicy(QSql::HighPrecision);
            QVERIFY2(query.exec(QStringLiteral("SELECT %1 FROM %2").arg(quoted.join(QStringLiteral(", ")), SqlName::quoted(tableName, dialect))),
                     qPrintable(tableName + u' ' + query.lastError().text()));
            QStringList actual;
            while (query.next()) {
                QStringList values;
                for (int i = 0; i < columns.size(); ++i) {
                    QVariant value = query.value(i);
                    if (types[i] == QStringLiteral("Yes/No") && !value.isNull())
                        value = QVariant(value.toLongLong() != 0);
                    values.append(shown(value));
                }
                actual.append(values.join(u'\t'));
            }
            const QStringList want = sortedRows(expected);
            const QStringList got = sortedRows(actual);
            QCOMPARE(got.size(), want.size());
            for (int i = 0; i < want.size(); ++i)
                QCOMPARE(got[i], want[i]);
        }
        // Declared tables and columns the old file lacked are there, empty.
        if (name == QStringLiteral("older-schema")) {
            QSqlQuery query(connection.database());
            QVERIFY(query.exec(QStringLiteral("SELECT count(*) FROM %1").arg(SqlName::quoted(Schema::customers, dialect))) && query.next());
            QCOMPARE(query.value(0).toInt(), 0);
            QVERIFY(query.exec(QStringLiteral("SELECT count(*) FROM %1 WHERE %2 IS NOT NULL OR %3 IS NOT NULL")
                                   .arg(SqlName::quoted(Schema::applications, dialect), SqlName::quoted(QStringLiteral("客先包袋番号"), dialect),
                                        SqlName::quoted(QStringLiteral("権利存続期間満了日"), dialect)))
                    && query.next());
            QCOMPARE(query.value(0).toInt(), 0);
            QCOMPARE(summary->createdColumns, (QStringList{QStringLiteral("出願管理.客先包袋番号"), QStringLiteral("出願管理.権利存続期間満了日")}));
        }
    }

    // Every value of a date column of the register that held a time of day is named in the
    // summary (table, row, column, the value as it was), and no other.
    void timesOfDayDroppedAreListed()
    {
        const QJsonObject manifest = manifestOf(QStringLiteral("edge-cases"));
        QStringList expected;
        for (const QJsonValue &t : manifest.value(QStringLiteral("tables")).toArray()) {
            const QJsonObject table = t.toObject();
            const QString tableName = table.value(QStringLiteral("name")).toString();
            const QJsonArray columns = table.value(QStringLiteral("columns")).toArray();
            for (const QJsonValue &r : table.value(QStringLiteral("rows")).toArray()) {
                for (int i = 0; i < columns.size(); ++i) {
                    const QString column = columns[i].toObject().value(QStringLiteral("name")).toString();
                    const QString value = r.toArray().at(i).toString();
                    if (Schema::column(tableName, column) && Schema::isDateColumn(column) && value.contains(u'T'))
                        expected.append(tableName + u' ' + column + u' ' + value);
                }
            }
        }
        QVERIFY(expected.size() >= 5);
        QTemporaryDir dir;
        std::unique_ptr<ServerDatabase> server;
        const QString target = newTarget(dir, server, QStringLiteral("edge"));
        QString error;
        const std::optional<ConversionSummary> summary = JetConversion::run(fixture(QStringLiteral("edge-cases.mdb")), RegisterLocation::of(target), &error);
        QVERIFY2(summary, qPrintable(error));
        QStringList listed;
        for (const ConversionSummary::DroppedTime &d : summary->droppedTimes)
            listed.append(d.table + u' ' + d.column + u' ' + d.value);
        expected.sort();
        listed.sort();
        QCOMPARE(listed, expected);
        QVERIFY(summary->text().contains(QStringLiteral("出願ID 6） 権利存続期間満了日: 9999-12-31T23:59:59")));
        QCOMPARE(summary->carriedColumns, QStringList{QStringLiteral("出願管理.旧備考")});
        QVERIFY(summary->text().contains(QStringLiteral("旧データ: 200 行（Harvelonにない表、そのまま移しました）")));
    }

    // The annuities keep their IDs with their gaps, and the next row the register gives one to
    // gets one above all of them (14 was the highest, 12 deleted).
    void annuityIdsAreKeptAndNewOnesComeAbove()
    {
        QTemporaryDir dir;
        std::unique_ptr<ServerDatabase> server;
        const QString target = newTarget(dir, server, QStringLiteral("edge"));
        QString error;
        QVERIFY2(JetConversion::run(fixture(QStringLiteral("edge-cases.mdb")), RegisterLocation::of(target), &error), qPrintable(error));
        OwnConnection connection(QStringLiteral("test-converted"));
        QVERIFY2(onServer() ? connection.openServer(RegisterLocation::of(target), &error) : connection.openFile(target, false, &error), qPrintable(error));
        const SqlDialect dialect = SqlDialects::of(connection.database());
        QSqlQuery query(connection.database());
        QVERIFY2(query.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES ('P-NEW')")
                                .arg(SqlName::quoted(Schema::annuities, dialect), SqlName::quoted(QStringLiteral("整理番号"), dialect))),
                 qPrintable(query.lastError().text()));
        QVERIFY(query.exec(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = 'P-NEW'")
                               .arg(SqlName::quoted(QStringLiteral("ID"), dialect), SqlName::quoted(Schema::annuities, dialect),
                                    SqlName::quoted(QStringLiteral("整理番号"), dialect)))
                && query.next());
        QCOMPARE(query.value(0).toLongLong(), 15);
    }

    // A file that is not an Access database, one cut short, one encoded: one Japanese sentence
    // naming the file, and nothing at the target.
    void unreadableFilesAreRefused_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("sentence");
        QTest::newRow("text named .mdb") << "text" << "「%1」はAccessのデータベースではありません。";
        QTest::newRow("cut short") << "cut" << "「%1」は壊れていて、表「出願管理」の 2000 行のうち";
        QTest::newRow("encrypted") << "encrypted" << "「%1」は暗号化されたAccessのデータベースなので、変換できません";
        QTest::newRow("password") << "password" << "「%1」はパスワードで保護されたAccessのデータベースなので、変換できません";
        QTest::newRow("no file") << "missing" << "「%1」というファイルはありません。";
    }

    void unreadableFilesAreRefused()
    {
        QFETCH(QString, damage);
        QFETCH(QString, sentence);
        QTemporaryDir dir;
        const QString source = dir.filePath(QStringLiteral("MainDB.mdb"));
        QFile original(fixture(QStringLiteral("office-2000.mdb")));
        QVERIFY(original.open(QIODevice::ReadOnly));
        QByteArray bytes = original.readAll();
        if (damage == QStringLiteral("text"))
            bytes = QByteArrayLiteral("出願ID,整理番号\r\n1,P-1\r\n");
        else if (damage == QStringLiteral("cut"))
            bytes.truncate(600000);
        else if (damage == QStringLiteral("encrypted"))
            // The header is scrambled with a stream cipher: a flipped bit of the stored key
            // is a flipped bit of the key as read, which is 0 in a file that is not encoded.
            bytes[0x3e] = char(bytes[0x3e] ^ 0x01);
        else if (damage == QStringLiteral("password"))
            // The same for the first byte of the password, which is none (all zero) as read.
            bytes[0x42] = char(bytes[0x42] ^ 0x41);
        if (damage != QStringLiteral("missing")) {
            QFile file(source);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(bytes), bytes.size());
        }
        const QString target = dir.filePath(QStringLiteral("MainDB-harvelon.mdb"));
        QString error;
        QVERIFY(!JetConversion::run(source, RegisterLocation::of(target), &error));
        QVERIFY2(error.startsWith(sentence.arg(source)), qPrintable(error));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), damage == QStringLiteral("missing") ? QStringList() : QStringList{QStringLiteral("MainDB.mdb")});
    }

    // A value the register cannot hold: the table, the row and the column named, and nothing
    // at the target. The row of 出願ID 32767 is found by its first bytes (the count of its 29
    // columns, then 出願ID, the first fixed column) and made to hold 0.
    void aValueTheRegisterCannotHoldIsRefused()
    {
        QFile original(fixture(QStringLiteral("edge-cases.mdb")));
        QVERIFY(original.open(QIODevice::ReadOnly));
        QByteArray bytes = original.readAll();
        const QByteArray row = QByteArray::fromHex("1d00ff7f");
        const qsizetype at = bytes.indexOf(row);
        QVERIFY(at > 0);
        QCOMPARE(bytes.indexOf(row, at + 1), -1);
        bytes[at + 2] = 0;
        bytes[at + 3] = 0;
        QTemporaryDir dir;
        const QString source = dir.filePath(QStringLiteral("MainDB.mdb"));
        QFile file(source);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), bytes.size());
        file.close();
        std::unique_ptr<ServerDatabase> server;
        const QString target = newTarget(dir, server, QStringLiteral("MainDB"));
        QString error;
        QVERIFY(!JetConversion::run(source, RegisterLocation::of(target), &error));
        QVERIFY2(error.startsWith(QStringLiteral("表「出願管理」の ")), qPrintable(error));
        QVERIFY2(error.contains(QStringLiteral(" 行目（出願ID 0）、列「出願ID」の値を変換できません: 0 は 1 から 32767 までの範囲の外です。何も書き込んでいません。")),
                 qPrintable(error));
        if (onServer()) {
            OwnConnection connection(QStringLiteral("test-converted"));
            QVERIFY2(connection.openServer(RegisterLocation::of(target), &error), qPrintable(error));
            QCOMPARE(connection.database().tables(), QStringList());
        } else {
            QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("MainDB.mdb")});
        }
    }

    // Stopping half-way leaves nothing at the target and says that it stopped.
    void aStoppedConversionLeavesNothing()
    {
        QTemporaryDir dir;
        std::unique_ptr<ServerDatabase> server;
        const QString target = newTarget(dir, server, QStringLiteral("office"));
        QString error;
        bool stopped = false;
        qint64 seen = 0;
        const auto progress = [&](qint64 done, qint64 total) {
            seen = done;
            return done < total / 2;
        };
        QVERIFY(!JetConversion::run(fixture(QStringLiteral("office-2000.mdb")), RegisterLocation::of(target), &error, progress, &stopped));
        QVERIFY(stopped);
        QVERIFY(seen > 0);
        QCOMPARE(error, QStringLiteral("変換を中止しました。何も書き込んでいません。"));
        if (onServer()) {
            OwnConnection connection(QStringLiteral("test-converted"));
            QVERIFY2(connection.openServer(RegisterLocation::of(target), &error), qPrintable(error));
            QCOMPARE(connection.database().tables(), QStringList());
        } else {
            QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
        }
    }

    void proposedTargetLiesBeside()
    {
        QCOMPARE(JetConversion::proposedTarget(QStringLiteral("/office/Data/MainDB.mdb")), QStringLiteral("/office/Data/MainDB-harvelon.mdb"));
        QCOMPARE(JetConversion::proposedTarget(QStringLiteral("/office/古い台帳.MDB")), QStringLiteral("/office/古い台帳-harvelon.MDB"));
        QCOMPARE(JetConversion::proposedTarget(QStringLiteral("/office/register")), QStringLiteral("/office/register-harvelon.mdb"));
    }
};

QTEST_GUILESS_MAIN(TestJetConversion)
#include "tst_JetConversion.moc"
