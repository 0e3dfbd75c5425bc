#include "data/Schema.h"

#include "data/DatabaseCatalog.h"
#include "data/JapaneseCollation.h"
#include "data/TextOrder.h"
#include "files/DatabaseError.h"
#include "files/SqlDialect.h"
#include "files/SqlName.h"

#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <limits>

const QString Schema::applications = QStringLiteral("出願管理");
const QString Schema::intermediate = QStringLiteral("中間処理管理");
const QString Schema::annuities = QStringLiteral("年金管理");
const QString Schema::customers = QStringLiteral("顧客管理");
const QString Schema::templates = QStringLiteral("中間処理テンプ");
const QString Schema::versionColumn = QStringLiteral("rowversion");

namespace {

using Kind = Schema::Kind;

Schema::Column col(const char *name, Kind kind)
{
    return {QString::fromUtf8(name), kind};
}

Schema::Column integer(const char *name, qint64 lowest, qint64 highest)
{
    return {QString::fromUtf8(name), Kind::Integer, lowest, highest};
}

QList<Schema::Table> buildTables()
{
    return {
        {Schema::applications,
         {integer("出願ID", 1, Schema::maxApplications), col("整理番号", Kind::Text), col("受任番号", Kind::Text),
          col("受任日", Kind::Date), col("四法", Kind::Text), col("分類", Kind::Text),
          col("特許出願人", Kind::Text), col("発明者", Kind::Text), col("発明の名称", Kind::Text),
          col("国際分類", Kind::Text), col("優先日", Kind::Date), col("先の出願番号", Kind::Text),
          col("出願日", Kind::Date), col("出願番号", Kind::Text), col("公開日", Kind::Date),
          col("公開番号", Kind::Text), col("客先整理番号", Kind::Text), col("客先包袋番号", Kind::Text),
          col("審査請求日", Kind::Date), col("審査請求期限日", Kind::Date), col("登録日", Kind::Date),
          col("登録番号", Kind::Text), col("最終処分日", Kind::Date), col("最終処分内容", Kind::LongText),
          col("リンク先", Kind::LongText), col("備考", Kind::LongText), col("請求項数", Kind::Text),
          col("権利存続期間満了日", Kind::Date)}},
        {Schema::intermediate,
         {col("整理番号", Kind::Text), col("内容", Kind::Text), col("発生日", Kind::Date),
          col("期限日", Kind::Date), col("回答", Kind::Text), col("処理日", Kind::Date)}},
        {Schema::annuities,
         {integer("ID", 1, std::numeric_limits<qint32>::max()), col("整理番号", Kind::Text), col("年金種別", Kind::Text),
          col("納付年分", Kind::Text), col("請求項数", Kind::Text), col("納付日", Kind::Date),
          col("納付金額", Kind::Text), col("納付期限日", Kind::Date)}},
        {Schema::customers,
         {integer("顧客ID", 1, std::numeric_limits<qint16>::max()), col("会社名", Kind::Text), col("会社略称", Kind::Text),
          col("部署", Kind::Text), col("担当者", Kind::Text), col("郵便番号", Kind::Text),
          col("住所", Kind::Text), col("TEL", Kind::Text), col("FAX", Kind::Text),
          col("電子メールアドレス", Kind::Text), col("総出願件数", Kind::Text), col("備考", Kind::LongText)}},
        {Schema::templates,
         {col("内容", Kind::Text), col("単位", Kind::Text), integer("日数", std::numeric_limits<qint16>::min(), std::numeric_limits<qint16>::max())}},
    };
}

} // namespace

const QList<Schema::Table> &Schema::tables()
{
    static const QList<Table> all = buildTables();
    return all;
}

const Schema::Table *Schema::table(const QString &name)
{
    for (const Table &t : tables()) {
        if (t.name == name)
            return &t;
    }
    return nullptr;
}

const Schema::Column *Schema::column(const QString &tableName, const QString &columnName)
{
    if (const Table *t = table(tableName)) {
        for (const Column &c : t->columns) {
            if (c.name == columnName)
                return &c;
        }
    }
    return nullptr;
}

Schema::Kind Schema::kindOf(const QString &tableName, const QString &columnName)
{
    if (const Column *c = column(tableName, columnName))
        return c->kind;
    return isDateColumn(columnName) ? Kind::Date : Kind::Text;
}

QStringList Schema::applicationColumns()
{
    QStringList names;
    for (const Column &c : table(applications)->columns)
        names.append(c.name);
    return names;
}

bool Schema::isDateColumn(const QString &column)
{
    return column.endsWith(u'日');
}

bool Schema::ignoresCase(const Column &column)
{
    return column.kind == Kind::Text || column.kind == Kind::LongText;
}

bool Schema::isTextColumn(const QString &column)
{
    for (const Table &t : tables()) {
        for (const Column &c : t.columns) {
            if (ignoresCase(c) && c.name.compare(column, Qt::CaseInsensitive) == 0)
                return true;
        }
    }
    return false;
}

bool Schema::isAssignedByDatabase(const Table &table, const Column &column)
{
    return table.name == annuities && column.name == QStringLiteral("ID");
}

QString Schema::keyOf(const QString &table)
{
    return table == annuities ? QStringLiteral("ID") : QStringLiteral("rowid");
}

bool Schema::isOwnColumn(const QString &column)
{
    return column.compare(QStringLiteral("rowid"), Qt::CaseInsensitive) == 0
           || column.compare(versionColumn, Qt::CaseInsensitive) == 0;
}

// AUTOINCREMENT: a key once given is never given again, so that a desk that still holds the
// key of a deleted row can never reach a new row by it.
QString Schema::keyDeclaration()
{
    return QStringLiteral("\"rowid\" INTEGER PRIMARY KEY AUTOINCREMENT");
}

QString Schema::versionDeclaration()
{
    return u'"' + versionColumn + QStringLiteral("\" INTEGER NOT NULL DEFAULT 1");
}

QString Schema::columnDeclaration(const Table &table, const Column &column)
{
    // Every other number is assigned by the system.
    if (isAssignedByDatabase(table, column))
        return QStringLiteral("\"ID\" INTEGER PRIMARY KEY AUTOINCREMENT");
    const QString name = SqlName::quoted(column.name);
    if (column.kind == Kind::Integer)
        return name + QStringLiteral(" INTEGER");
    return name + (ignoresCase(column) ? QStringLiteral(" TEXT COLLATE NOCASE") : QStringLiteral(" TEXT"));
}

QString Schema::serverTextType()
{
    return QStringLiteral("text COLLATE ") + JapaneseCollation::serverName;
}

namespace {

// A column as the server declares it: texts sort in Japanese order and keep every letter's
// case, which the statements fold where they compare texts (SqlDialects::folded), so that ASCII
// letters and only they are alike in either case, as in the file; dates are dates.
QString serverDeclaration(const Schema::Table &table, const Schema::Column &column)
{
    const QString name = SqlName::quoted(column.name, SqlDialect::Postgres);
    if (Schema::isAssignedByDatabase(table, column))
        return name + QStringLiteral(" bigint GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY");
    switch (column.kind) {
    case Schema::Kind::Integer:
        return name + QStringLiteral(" integer");
    case Schema::Kind::Date:
        return name + QStringLiteral(" date");
    case Schema::Kind::Text:
    case Schema::Kind::LongText:
        break;
    }
    return name + u' ' + Schema::serverTextType();
}

// Lookups by docket number (the sub-lists, the joins of every narrowing step), the default
// order, and the deadline columns that the deadline lists search by period. The order's index
// holds the version too: a selection opens on the key, the version and 出願ID of its rows,
// which it then reads from the index alone. Every index of the file holds its row's key; on a
// server, where the key is a column like any other, the order's index is told to hold it too
// (serverIncludes), or the server would read every row of the table to find it.
// A server's docket indexes hold the folded docket number, by which its statements compare
// dockets; they are named apart from the indexes on the plain number, which they replace.
struct Index
{
    const char *name;
    const char *table;
    const char *columns;
    const char *serverIncludes = nullptr;
    bool docket = false;
};
const Index indexes[] = {
    {"idx_app_docket", "出願管理", "整理番号", nullptr, true},
    {"idx_app_id_version", "出願管理", "出願ID, rowversion", "rowid"},
    {"idx_int_docket", "中間処理管理", "整理番号", nullptr, true},
    {"idx_ann_docket", "年金管理", "整理番号", nullptr, true},
    {"idx_app_exam_deadline", "出願管理", "審査請求期限日"},
    {"idx_int_deadline", "中間処理管理", "期限日"},
    {"idx_ann_deadline", "年金管理", "納付期限日"},
};

QString indexName(const Index &index, SqlDialect dialect)
{
    const QString name = QLatin1String(index.name);
    return index.docket && dialect == SqlDialect::Postgres ? name + QStringLiteral("_folded") : name;
}

// Indexes of earlier versions that one of the indexes has taken the place of.
QStringList retiredIndexes(SqlDialect dialect)
{
    QStringList retired{QStringLiteral("idx_app_id")};
    if (dialect == SqlDialect::Postgres) {
        for (const Index &index : indexes) {
            if (index.docket)
                retired.append(QLatin1String(index.name));
        }
    }
    return retired;
}

bool runAll(QSqlDatabase db, const QStringList &statements, QString *error)
{
    QSqlQuery query(db);
    for (const QString &sql : statements) {
        if (!query.exec(sql)) {
            if (error)
                *error = DatabaseError::of(query);
            return false;
        }
    }
    return true;
}

} // namespace

bool Schema::create(QSqlDatabase db, QString *error)
{
    const bool server = SqlDialects::of(db) == SqlDialect::Postgres;
    QStringList statements;
    for (const Table &t : tables()) {
        QStringList defs;
        if (keyOf(t.name) == QStringLiteral("rowid"))
            defs.append(server ? QStringLiteral("\"rowid\" bigint GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY") : keyDeclaration());
        for (const Column &c : t.columns)
            defs.append(server ? serverDeclaration(t, c) : columnDeclaration(t, c));
        defs.append(versionDeclaration());
        statements.append(QStringLiteral("CREATE TABLE %1 (%2)")
                              .arg(SqlName::quoted(t.name, SqlDialects::of(db)), defs.join(QStringLiteral(", "))));
    }
    return runAll(db, statements, error) && ensureIndexes(db, error);
}

bool Schema::ensureIndexes(QSqlDatabase db, QString *error)
{
    const SqlDialect dialect = SqlDialects::of(db);
    QStringList statements;
    for (const Index &index : indexes) {
        const QString columns = QString::fromUtf8(index.columns);
        QString statement = QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2(%3)")
                                .arg(indexName(index, dialect), QString::fromUtf8(index.table),
                                     index.docket ? SqlDialects::folded(columns, dialect) : columns);
        if (dialect == SqlDialect::Postgres && index.serverIncludes)
            statement += QStringLiteral(" INCLUDE (%1)").arg(QLatin1String(index.serverIncludes));
        statements.append(statement);
    }
    for (const QString &retired : retiredIndexes(dialect))
        statements.append(QStringLiteral("DROP INDEX IF EXISTS %1").arg(retired));
    return runAll(db, statements, error);
}

std::optional<bool> Schema::hasIndexes(QSqlDatabase db, QString *error)
{
    const SqlDialect dialect = SqlDialects::of(db);
    QSqlQuery query(db);
    if (!query.exec(dialect == SqlDialect::Postgres
                        ? QStringLiteral("SELECT indexname FROM pg_indexes WHERE schemaname = current_schema()")
                        : QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index'"))) {
        if (error)
            *error = DatabaseError::of(query);
        return std::nullopt;
    }
    QStringList present;
    while (query.next())
        present.append(query.value(0).toString());
    if (query.lastError().isValid()) {
        if (error)
            *error = DatabaseError::of(query);
        return std::nullopt;
    }
    const QStringList retired = retiredIndexes(dialect);
    return std::all_of(std::begin(indexes), std::end(indexes),
                       [&](const Index &index) { return present.contains(indexName(index, dialect)); })
           && std::none_of(retired.begin(), retired.end(), [&](const QString &name) { return present.contains(name); });
}

bool Schema::verify(QSqlDatabase db, QString *reason)
{
    const std::optional<QHash<QString, QStringList>> present = DatabaseCatalog::columnNames(db, reason);
    if (!present)
        return false;
    for (const Table &t : tables()) {
        const auto columns = present->constFind(t.name);
        if (columns == present->cend()) {
            if (reason)
                *reason = QStringLiteral("表「%1」がありません。").arg(t.name);
            return false;
        }
        for (const Column &c : t.columns) {
            // The database matches column names without regard to ASCII case (TEL, tel).
            const bool found = std::any_of(columns->begin(), columns->end(), [&](const QString &stored) {
                return TextOrder::equal(stored, c.name);
            });
            if (!found) {
                if (reason)
                    *reason = QStringLiteral("表「%1」に列「%2」がありません。").arg(t.name, c.name);
                return false;
            }
        }
    }
    return true;
}

const QStringList &Schema::searchableFields()
{
    static const QStringList fields = [] {
        QStringList list = applicationColumns();
        list << QStringLiteral("中間：内容") << QStringLiteral("中間：発生日") << QStringLiteral("中間：期限日")
             << QStringLiteral("中間：回答") << QStringLiteral("中間：処理日") << QStringLiteral("年金：年金種別")
             << QStringLiteral("年金：納付年分") << QStringLiteral("年金：納付日")
             << QStringLiteral("年金：納付期限日") << QStringLiteral("年金：納付金額");
        return list;
    }();
    return fields;
}

Schema::FieldTarget Schema::fieldTarget(const QString &entry)
{
    if (entry.startsWith(QStringLiteral("中間")))
        return {intermediate, entry.mid(3)};
    if (entry.startsWith(QStringLiteral("年金")))
        return {annuities, entry.mid(3)};
    return {applications, entry};
}
