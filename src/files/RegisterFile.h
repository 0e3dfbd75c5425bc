#pragma once

#include "files/SqliteFile.h"

#include <QString>
#include <QStringList>

// What lies at a path that should hold a Harvelon database, judged without changing the file:
// a file with a rollback journal beside it is not opened, because opening it would play the
// journal back.
class RegisterFile
{
public:
    enum class State {
        Missing,
        Empty,        // no bytes at all
        HotJournal,   // a change ended half-way; its journal lies beside the file
        NotADatabase, // not an SQLite file, or one without the applications table
        Damaged,      // fails SQLite's check
        Sound
    };
    struct Verdict
    {
        State state = State::Missing;
        QString detail;                 // SQLite's reason for NotADatabase and Damaged
        SqliteFile::TableCounts counts; // for a sound file: rows of every table
        QStringList schema;             // for a sound file: every table and index, by kind and name
    };

    static Verdict inspect(const QString &path);
    // Whether two sound files hold the same tables, indexes and rows, value for value.
    static bool sameContent(const QString &a, const Verdict &aVerdict, const QString &b, const Verdict &bVerdict);
    static QString journalOf(const QString &path) { return path + QStringLiteral("-journal"); }
    // The applications of a sound file, for messages: "出願 123 件".
    static QString applicationsText(const Verdict &verdict);
};
