#include "data/Connection.h"

#include "data/Schema.h"

#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

const QString Connection::name = QStringLiteral("cnQuelPatent");

namespace {
QString g_path;

bool fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    Connection::close();
    return false;
}
} // namespace

bool Connection::open(const QString &path, QString *error)
{
    close();
    const QFileInfo info(path);
    if (!info.exists())
        return fail(error, QStringLiteral("ファイルがありません。"));
    if (!info.isFile())
        return fail(error, QStringLiteral("ファイルではありません。"));

    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    db.setDatabaseName(path);
    if (!db.open())
        return fail(error, db.lastError().text());

    // SQLite opens any file lazily; the first read tells whether it is a database at all.
    QSqlQuery probe(db);
    if (!probe.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")))
        return fail(error, QStringLiteral("データベースではありません（%1）。").arg(probe.lastError().text()));
    probe.finish();
    const QString missing = Schema::missingTable(db);
    if (!missing.isEmpty())
        return fail(error, QStringLiteral("表「%1」がありません。").arg(missing));
    g_path = path;
    return true;
}

void Connection::close()
{
    if (QSqlDatabase::contains(name)) {
        {
            QSqlDatabase db = QSqlDatabase::database(name, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
    }
    g_path.clear();
}

bool Connection::isOpen()
{
    return QSqlDatabase::contains(name) && QSqlDatabase::database(name, false).isOpen();
}

QSqlDatabase Connection::database()
{
    return QSqlDatabase::database(name, false);
}

QString Connection::path()
{
    return g_path;
}
