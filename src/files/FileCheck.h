#pragma once

#include <QSqlDatabase>
#include <QString>

#include <future>

// Whether an SQLite file is sound enough to become the program's database. SQLite's quick check
// reads every page of the file, which costs about as much as reading every row; a FileCheck
// runs it on a read-only connection of its own, on a thread of its own, so that the program can
// read its first selection meanwhile. Its connection never outlives the FileCheck.
class FileCheck
{
public:
    // Starts the quick check of the file at path.
    explicit FileCheck(const QString &path);
    // Waits for the check to end.
    ~FileCheck();
    FileCheck(const FileCheck &) = delete;
    FileCheck &operator=(const FileCheck &) = delete;

    // Waits for the check: empty when the file passed it, otherwise the refusal. It is given once.
    QString verdict();

    // Empty when db is a database at all, otherwise why not: no database, damaged, or busy.
    static QString readable(QSqlDatabase db);
    // The quick check on db itself: empty when it passes, otherwise the refusal.
    static QString damage(QSqlDatabase db);

private:
    std::future<QString> m_verdict;
};
