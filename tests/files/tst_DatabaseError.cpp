/*
 * Provokes real SQLite errors and checks the text that DatabaseError makes of them. Each case
 * prepares a database file in a shared temporary folder, brings it into a state where a statement
 * must fail, and passes the resulting QSqlError to sentence() and describe(). The helpers build on
 * one another: fresh() opens a connection, filled() adds a table with rows, and refusal() runs the
 * statement and returns its error.
 */
#include "files/DatabaseError.h"
#include "support/PageDamage.h"

#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

// Real refusals of SQLite, each told in one Japanese sentence with the driver's text below it.
class TestDatabaseError : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Counts up to give every connection a new name, since adding one under a name already in use
    // would replace the earlier connection. The busy case needs two at once on the same file.
    int m_connections = 0;

    // A database file with one table of a few rows, on a connection of its own.
    QSqlDatabase fresh(const QString &file, const QString &options = QString())
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("c%1").arg(++m_connections));
        db.setDatabaseName(m_dir.filePath(file));
        // Connect options take effect only when the connection is opened, so they are set before
        // open().
        db.setConnectOptions(options);
        if (!db.open())
            qWarning() << db.lastError().text();
        return db;
    }

    QSqlDatabase filled(const QString &file)
    {
        QSqlDatabase db = fresh(file);
        QSqlQuery query(db);
        query.exec(QStringLiteral("CREATE TABLE t (x TEXT)"));
        // Fifty rows of 200 characters make about 10,000 characters, more than fits in one or two
        // pages of 4096 bytes, so the table has pages beyond the first to damage. The letter runs
        // from a to z and starts over: row 0 is all "a", row 27 all "b".
        for (int i = 0; i < 50; ++i)
            query.exec(QStringLiteral("INSERT INTO t VALUES ('%1')").arg(QString(200, QChar(u'a' + i % 26))));
        return db;
    }

    static QSqlError refusal(QSqlDatabase db, const QString &sql)
    {
        QSqlQuery query(db);
        if (query.exec(sql)) {
            // SQLite may meet an error only while stepping to a later row, so the result is read
            // to its end before the error is taken.
            while (query.next()) {
            }
        }
        return query.lastError();
    }

private slots:
    void oneJapaneseSentenceAndTheDetail_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("sentence");
        QTest::newRow("read-only") << "readonly" << "データベースは読み取り専用のため、変更できません。";
        QTest::newRow("busy") << "busy" << "データベースは別のプログラムが使用中のため、いまは読み書きできません。しばらくしてからやり直して下さい。";
        QTest::newRow("disk full") << "full" << "ディスクに空きがないため、データベースに書き込めません。";
        QTest::newRow("damaged") << "damaged" << "データベースのファイルが壊れているため、読み書きできません。";
    }
    void oneJapaneseSentenceAndTheDetail()
    {
        QFETCH(QString, kind);
        QFETCH(QString, sentence);
        QSqlError error;
        const QString file = kind + QStringLiteral(".db");
        if (kind == QStringLiteral("readonly")) {
            // The writable connection creates the table and is closed first; the read-only one
            // could not create it.
            filled(file).close();
            error = refusal(fresh(file, QStringLiteral("QSQLITE_OPEN_READONLY")), QStringLiteral("INSERT INTO t VALUES ('b')"));
        } else if (kind == QStringLiteral("busy")) {
            QSqlDatabase holder = filled(file);
            // The transaction belongs to the connection, not to the temporary query, so the
            // exclusive lock lasts while holder stays open.
            QVERIFY(QSqlQuery(holder).exec(QStringLiteral("BEGIN EXCLUSIVE")));
            // With a timeout of 0 the insert is refused at once instead of waiting for the lock.
            error = refusal(fresh(file, QStringLiteral("QSQLITE_BUSY_TIMEOUT=0")), QStringLiteral("INSERT INTO t VALUES ('b')"));
        } else if (kind == QStringLiteral("full")) {
            QSqlDatabase db = filled(file);
            QSqlQuery query(db);
            QVERIFY(query.exec(QStringLiteral("PRAGMA page_count")) && query.next());
            // The limit is set to the present page count, so the file cannot grow and the text of
            // 20,000 characters finds no room. SQLite keeps this limit per connection, so the
            // insert has to use the same one.
            QVERIFY(query.exec(QStringLiteral("PRAGMA max_page_count = %1").arg(query.value(0).toInt())));
            error = refusal(db, QStringLiteral("INSERT INTO t VALUES ('%1')").arg(QString(20000, u'z')));
        } else {
            filled(file).close();
            QVERIFY(PageDamage::zeroPages(m_dir.filePath(file), 2, 3));
            // max(x) makes SQLite read the stored values, which a bare count of rows need not do.
            error = refusal(fresh(file), QStringLiteral("SELECT count(*), max(x) FROM t"));
        }
        QVERIFY(error.isValid());
        QCOMPARE(DatabaseError::sentence(error), sentence);
        const QStringList lines = DatabaseError::describe(error).split(u'\n');
        // Exactly two lines: the sentence, then the detail with the driver's text trimmed of
        // surrounding white space.
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines.first(), sentence);
        // No Latin letter may appear in the sentence, so none of the driver's English wording has
        // slipped into it.
        QVERIFY(!lines.first().contains(QRegularExpression(QStringLiteral("[A-Za-z]"))));
        QCOMPARE(lines.last(), QStringLiteral("詳細: ") + error.text().trimmed());
    }

    void anUnknownRefusalStillSaysSo()
    {
        // A misspelled keyword is a plain syntax error, which fits none of the four kinds above
        // and must get the general sentence, with the driver's text still at the end.
        const QSqlError error = refusal(fresh(QStringLiteral("syntax.db")), QStringLiteral("SELEC nothing"));
        QCOMPARE(DatabaseError::sentence(error), QStringLiteral("データベースの処理に失敗しました。"));
        QVERIFY(DatabaseError::describe(error).endsWith(error.text().trimmed()));
    }
};

QTEST_GUILESS_MAIN(TestDatabaseError)
#include "tst_DatabaseError.moc"
