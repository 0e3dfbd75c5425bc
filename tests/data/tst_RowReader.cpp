#include "data/Connection.h"
#include "data/RowReader.h"
#include "data/Schema.h"
#include "data/SqlQueryRowReader.h"
#include "files/DatabaseError.h"
#include "support/TestDatabase.h"
#include "support/TestServer.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

// A row set reads through the engine's own interface where it can; what it reads must be what
// Qt SQL reads from the same statement, value for value and type for type.
namespace {

struct Read
{
    QStringList names;
    QList<QVariantList> rows;
    QString error;
    QStringList keyCellsNotAsRead; // where a value held as a row set's key is not the value read
};

Read readAll(RowReader &reader, const QString &sql, const QVariantList &parameters)
{
    Read read;
    if (!reader.exec(sql, parameters, &read.error))
        return read;
    read.names = reader.fieldNames();
    QVector<QVariant> others;
    while (reader.next()) {
        QVariantList row;
        for (int i = 0; i < read.names.size(); ++i) {
            row.append(reader.value(i));
            const QVariant held = reader.keyCell(i, &others).value(others);
            if (held != row.last() || held.typeId() != row.last().typeId() || held.isNull() != row.last().isNull())
                read.keyCellsNotAsRead.append(QStringLiteral("row %1, %2").arg(read.rows.size()).arg(read.names[i]));
        }
        read.rows.append(row);
    }
    read.error = reader.failure();
    return read;
}

// Qt SQL gives the server's positive bigints as unsigned; a row set takes any integer alike.
QString kindOf(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return QStringLiteral("integer");
    default:
        return QString::fromLatin1(value.typeName());
    }
}

} // namespace

class TestRowReader : public QObject
{
    Q_OBJECT

private slots:
    void readsWhatQtSqlReads()
    {
        TestDatabase db;
        QVERIFY(db.isValid());
        TestDatabase::insert(Schema::applications, {{QStringLiteral("出願ID"), 1}, {QStringLiteral("整理番号"), QStringLiteral("A-1")},
                                                    {QStringLiteral("出願日"), QStringLiteral("2024/2/29")},
                                                    {QStringLiteral("発明の名称"), QStringLiteral("なぜ? 'と' \"と\"")}});
        TestDatabase::insert(Schema::applications, {{QStringLiteral("出願ID"), 2}, {QStringLiteral("整理番号"), QStringLiteral("B-2")}});
        TestDatabase::insert(Schema::applications, {{QStringLiteral("出願ID"), 3}, {QStringLiteral("整理番号"), QStringLiteral("C-3")}});
        // Marks inside quoted text and a quoted name are not values to bind.
        const QString sql = QStringLiteral("SELECT rowid, rowversion, 出願ID AS \"id?\", 整理番号, 出願日, 発明の名称, 備考, "
                                           "'?''' AS quoted, '' AS empty, '12345678' AS eight, '123456789' AS nine, "
                                           "'2024-2-29' AS short_date FROM 出願管理 WHERE 整理番号 = ? OR 出願ID IN (?, ?) "
                                           "OR 出願日 = ? ORDER BY 出願ID");
        const QVariantList parameters{QStringLiteral("A-1"), 3, qlonglong(99), QVariant()};

        const auto own = RowReader::on(Connection::name);
        SqlQueryRowReader qt(Connection::database());
        const Read ownRead = readAll(*own, sql, parameters);
        const Read qtRead = readAll(qt, sql, parameters);
        QVERIFY2(ownRead.error.isEmpty(), qPrintable(ownRead.error));
        QVERIFY2(qtRead.error.isEmpty(), qPrintable(qtRead.error));
        QCOMPARE(ownRead.names, qtRead.names);
        // What a row set holds of a value read with its keys is the value read.
        QCOMPARE(ownRead.keyCellsNotAsRead, QStringList());
        QCOMPARE(qtRead.keyCellsNotAsRead, QStringList());
        QCOMPARE(ownRead.rows.size(), 2);
        QCOMPARE(ownRead.rows.size(), qtRead.rows.size());
        for (int r = 0; r < ownRead.rows.size(); ++r) {
            for (int c = 0; c < ownRead.names.size(); ++c) {
                const QVariant mine = ownRead.rows[r][c];
                const QVariant theirs = qtRead.rows[r][c];
                const QString where = QStringLiteral("row %1, %2").arg(r).arg(ownRead.names[c]);
                QVERIFY2(mine == theirs, qPrintable(where));
                QVERIFY2(kindOf(mine) == kindOf(theirs), qPrintable(where));
                QVERIFY2(mine.isNull() == theirs.isNull(), qPrintable(where));
            }
        }
        QCOMPARE(ownRead.rows[0][5].toString(), QStringLiteral("なぜ? 'と' \"と\""));
        QCOMPARE(ownRead.rows[0][4].toString(), QStringLiteral("2024-02-29"));
        QVERIFY(ownRead.rows[1][4].isNull());
        QCOMPARE(ownRead.rows[0][7].toString(), QStringLiteral("?'"));

        // Nor are marks in comments, which Qt SQL's driver for the server would number too.
        const Read commented = readAll(*own, QStringLiteral("SELECT 整理番号 /* ? */ FROM 出願管理 -- ?\nWHERE 出願ID = ?"), {2});
        QVERIFY2(commented.error.isEmpty(), qPrintable(commented.error));
        QCOMPARE(commented.rows, QList<QVariantList>{{QStringLiteral("B-2")}});
    }

    // A list too long to hold comes one row at a time: the same names and rows as a whole
    // read, none for a statement without rows, a refusal at the start, a failure between rows
    // told as such, and a reader left before its last row leaves the connection free.
    void readsOneRowAtATime()
    {
        TestDatabase db;
        QVERIFY(db.isValid());
        for (int id = 1; id <= 4; ++id)
            TestDatabase::insert(Schema::applications, {{QStringLiteral("出願ID"), id}, {QStringLiteral("整理番号"), QStringLiteral("A-%1").arg(id)}});
        const QString sql = QStringLiteral("SELECT 出願ID, 整理番号, 出願日 FROM 出願管理 WHERE 出願ID > ? ORDER BY 出願ID");
        const auto whole = RowReader::on(Connection::name);
        const Read expected = readAll(*whole, sql, {1});
        QCOMPARE(expected.rows.size(), 3);
        const auto oneByOne = [] {
            auto reader = RowReader::on(Connection::name);
            reader->readOneRowAtATime();
            return reader;
        };
        const Read read = readAll(*oneByOne(), sql, {1});
        QVERIFY2(read.error.isEmpty(), qPrintable(read.error));
        QCOMPARE(read.names, expected.names);
        QCOMPARE(read.rows, expected.rows);
        QCOMPARE(read.keyCellsNotAsRead, QStringList());

        const Read none = readAll(*oneByOne(), sql, {9});
        QVERIFY2(none.error.isEmpty(), qPrintable(none.error));
        QCOMPARE(none.names, expected.names);
        QVERIFY(none.rows.isEmpty());

        const Read refused = readAll(*oneByOne(), QStringLiteral("SELECT no_such_column FROM 出願管理"), {});
        QVERIFY(!refused.error.isEmpty());

        if (TestDatabase::onServer()) {
            const Read broken = readAll(*oneByOne(), QStringLiteral("SELECT 1 / (3 - 出願ID) FROM 出願管理 ORDER BY 出願ID"), {});
            QVERIFY2(!broken.error.isEmpty(), qPrintable(broken.error));
            QVERIFY(broken.rows.size() < 4);
        }

        {
            const auto left = oneByOne();
            QString error;
            QVERIFY2(left->exec(sql, {0}, &error), qPrintable(error));
            QVERIFY(left->next());
        }
        const Read again = readAll(*oneByOne(), sql, {1});
        QVERIFY2(again.error.isEmpty(), qPrintable(again.error));
        QCOMPARE(again.rows, expected.rows);
        QSqlQuery after(Connection::database());
        QVERIFY2(after.exec(QStringLiteral("SELECT max(出願ID) FROM 出願管理")) && after.next(), qPrintable(after.lastError().text()));
        QCOMPARE(after.value(0).toInt(), 4);
    }

    void readsBesideAnUnfinishedQtSqlRead()
    {
        TestDatabase db;
        QVERIFY(db.isValid());
        for (int id = 1; id <= 3; ++id)
            TestDatabase::insert(Schema::applications, {{QStringLiteral("出願ID"), id}});
        QSqlQuery walk(Connection::database());
        walk.setForwardOnly(true);
        QVERIFY(walk.exec(QStringLiteral("SELECT 出願ID FROM 出願管理 ORDER BY 出願ID")));
        QVERIFY(walk.next());
        const auto reader = RowReader::on(Connection::name);
        const Read read = readAll(*reader, QStringLiteral("SELECT count(*) FROM 出願管理"), {});
        QVERIFY2(read.error.isEmpty(), qPrintable(read.error));
        QCOMPARE(read.rows.value(0).value(0).toInt(), 3);
        // The connection goes on taking Qt SQL's statements.
        QSqlQuery after(Connection::database());
        QVERIFY(after.exec(QStringLiteral("SELECT max(出願ID) FROM 出願管理")) && after.next());
        QCOMPARE(after.value(0).toInt(), 3);
    }

    void aLostServerIsToldAsSuch()
    {
        if (!TestDatabase::onServer())
            QSKIP("a file cannot go away in the middle of a read");
        TestDatabase db;
        QVERIFY(db.isValid());
        const QString pid = TestDatabase::scalar(QStringLiteral("SELECT pg_backend_pid()")).toString();
        QString error;
        QVERIFY2(TestServer::runAsAdministrator(QStringLiteral("SELECT pg_terminate_backend(%1)").arg(pid), &error), qPrintable(error));
        const auto reader = RowReader::on(Connection::name);
        QVERIFY(!reader->exec(QStringLiteral("SELECT 出願ID FROM 出願管理"), {}, &error));
        QVERIFY(!reader->next());
        QCOMPARE(error.section(u'\n', 0, 0), DatabaseError::sentence(QSqlError(QString(), QString(), QSqlError::ConnectionError)));
    }
};

QTEST_GUILESS_MAIN(TestRowReader)
#include "tst_RowReader.moc"
