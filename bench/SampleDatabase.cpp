#include "SampleDatabase.h"

#include "SampleCaseMaker.h"
#include "data/Schema.h"
#include "data/TemplateDatabase.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

namespace {

const std::uint32_t kSeed = 20030123;

bool fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

// An INSERT of every column of a table that the system writes itself (not the annuity key).
class TableInsert
{
public:
    TableInsert(QSqlDatabase db, const QString &table)
        : m_query(db)
    {
        QStringList quoted;
        for (const Schema::Column &column : Schema::table(table)->columns) {
            if (table == Schema::annuities && column.name == QStringLiteral("ID"))
                continue;
            m_columns.append(column.name);
            quoted.append(u'"' + column.name + u'"');
        }
        m_prepared = m_query.prepare(QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)")
                                         .arg(table, quoted.join(u','),
                                              QStringList(m_columns.size(), QStringLiteral("?")).join(u',')));
    }

    bool insert(const QVariantMap &values, QString *error)
    {
        if (!m_prepared)
            return fail(error, m_query.lastError().text());
        for (int i = 0; i < m_columns.size(); ++i)
            m_query.bindValue(i, values.value(m_columns.at(i)));
        return m_query.exec() || fail(error, m_query.lastError().text());
    }

private:
    QSqlQuery m_query;
    QStringList m_columns;
    bool m_prepared = false;
};

bool readTemplates(QSqlDatabase db, QList<SampleCaseMaker::Template> *templates, QString *error)
{
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("SELECT 内容, 単位, 日数 FROM 中間処理テンプ")))
        return fail(error, query.lastError().text());
    while (query.next())
        templates->append({query.value(0).toString(), query.value(1).toString(), query.value(2).toInt()});
    return true;
}

bool fill(QSqlDatabase db, int count, SampleCaseMaker::Profile profile, QString *error)
{
    QList<SampleCaseMaker::Template> templates;
    if (!readTemplates(db, &templates, error))
        return false;
    SampleCaseMaker maker(kSeed, templates, profile);

    if (!db.transaction())
        return fail(error, db.lastError().text());
    bool ok = true;
    {
        TableInsert applications(db, Schema::applications);
        TableInsert intermediate(db, Schema::intermediate);
        TableInsert annuities(db, Schema::annuities);
        for (int id = 1; ok && id <= count; ++id) {
            const SampleCase sample = maker.make(id);
            ok = applications.insert(sample.application, error);
            for (const QVariantMap &row : sample.intermediate)
                ok = ok && intermediate.insert(row, error);
            for (const QVariantMap &row : sample.annuities)
                ok = ok && annuities.insert(row, error);
        }
    }
    if (ok && db.commit())
        return true;
    if (ok)
        fail(error, db.lastError().text());
    db.rollback();
    return false;
}

} // namespace

bool SampleDatabase::create(const QString &path, int count, QString *error, SampleCaseMaker::Profile profile)
{
    if (count < 0 || count > Schema::maxApplications)
        return fail(error, QStringLiteral("出願の件数は0から%1までです。").arg(Schema::maxApplications));
    if (QFile::exists(path))
        return fail(error, QStringLiteral("既にあります: %1").arg(path));
    if (!TemplateDatabase::create(path, error))
        return false;

    const QString connectionName = QStringLiteral("sample-") + QUuid::createUuid().toString();
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
        db.setDatabaseName(path);
        ok = db.open() ? fill(db, count, profile, error) : fail(error, db.lastError().text());
        db.close();
    }
    QSqlDatabase::removeDatabase(connectionName);
    if (!ok)
        QFile::remove(path);
    return ok;
}

int SampleDatabase::applicationCount(const QString &path)
{
    if (!QFile::exists(path))
        return -1;
    const QString connectionName = QStringLiteral("sample-count-") + QUuid::createUuid().toString();
    int count = -1;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (db.open()) {
            QSqlQuery query(db);
            if (query.exec(QStringLiteral("SELECT count(*) FROM 出願管理")) && query.next())
                count = query.value(0).toInt();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(connectionName);
    return count;
}

QString SampleDatabase::cached(int count, SampleCaseMaker::Profile profile, QString *error)
{
    const QString name = profile == SampleCaseMaker::Profile::Mature ? QStringLiteral("sample-mature-%1.db")
                                                                      : QStringLiteral("sample-%1.db");
    const QString folder = QDir::temp().filePath(QStringLiteral("harvelon-bench"));
    if (!QDir().mkpath(folder)) {
        fail(error, QStringLiteral("cannot make %1").arg(folder));
        return QString();
    }
    const QString path = QDir(folder).filePath(name.arg(count));
    if (applicationCount(path) == count)
        return path;
    QFile::remove(path);
    return create(path, count, error, profile) ? path : QString();
}
