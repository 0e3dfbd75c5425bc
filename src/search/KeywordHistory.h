#pragma once

#include <QString>
#include <QStringList>

// The history of full-text keywords, find.txt beside the program: one keyword between double
// quotes per line, read and written as the settings file is. The search dialog and the
// preview's search box offer it.
class KeywordHistory
{
public:
    // The entries in file order, empty ones included. A missing file is an empty history;
    // false with *error when the file is there but cannot be read.
    static bool read(const QString &path, QStringList *entries, QString *error);

    // Replaces the file as a whole. A keyword holding a double quote is left out: the file has
    // no way to write it, and it would come back cut at the quote.
    static bool write(const QString &path, const QStringList &entries, QString *error);
    static bool storable(const QString &keyword);

    // リストクリア: the file is deleted; without a file there is nothing to do.
    static bool clear(const QString &path, QString *error);

    // The list with the keyword at its end, unless an entry is already exactly it (letter case
    // counts).
    static QStringList withKeyword(QStringList entries, const QString &keyword);
};
