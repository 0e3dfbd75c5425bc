#pragma once

#include "data/Connection.h"
#include "data/Schema.h"
#include "files/SqliteFile.h"
#include "support/FileBytes.h"
#include "support/TestDatabase.h"

#include <QDir>
#include <QSqlQuery>
#include <QtTest>

#include <sqlite3.h>

// A database worth compacting: applications and customers, and the pages of many applications
// deleted again, so that the compacted file is smaller. The program's connection is let go, as
// when Harvelon has ended.
namespace CompactionFixture {

inline bool fillWithFreeSpace()
{
    bool filled = false;
    {
        QSqlDatabase db = Connection::database();
        db.transaction();
        for (int id = 1; id <= 60; ++id)
            TestDatabase::insert(Schema::applications, {{"出願ID", id}, {"整理番号", QStringLiteral("P-%1").arg(id)},
                                                        {"備考", QString(2000, QChar(u'備'))}});
        TestDatabase::insert(Schema::customers, {{"顧客ID", 1}, {"会社名", "株式会社テスト"}});
        TestDatabase::insert(Schema::intermediate, {{"整理番号", "P-7"}, {"内容", "拒絶理由通知"}, {"期限日", "2027/1/5"}});
        QSqlQuery query(db);
        filled = query.exec(QStringLiteral("DELETE FROM 出願管理 WHERE 出願ID > 10")) && db.commit();
    }
    Connection::close();
    return filled;
}

// Rows of every table, or nothing when the file is no readable database.
inline SqliteFile::TableCounts counts(const QString &path)
{
    SqliteFile file(path, SQLITE_OPEN_READONLY);
    QString error;
    return file.isOpen(&error) ? file.tableCounts(&error).value_or(SqliteFile::TableCounts()) : SqliteFile::TableCounts();
}

// By name, as bytes compare: MainDB.mdb, MainDB20030310.mdb, MainDB_temp.mdb.
inline QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

} // namespace CompactionFixture
