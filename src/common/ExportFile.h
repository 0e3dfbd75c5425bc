#pragma once

#include <QByteArray>
#include <QString>

// Writes an export the user names: the save dialog through the picker service, the file
// replaced whole or not at all, and a message that names the file and the number of entries.
class ExportFile
{
public:
    struct Request
    {
        QString title;        // of the save dialog
        QString proposedName; // file name proposed in the user's home folder
        QString filter;       // "説明 (*.ext)"
        QByteArray bytes;
        int entries = 0;
        QString note = {};      // told after the number of entries: what the file holds besides
    };
    // False when the user cancelled or the file could not be written (then with a warning).
    static bool save(const Request &request);
    // What the user is told when rows of an export could not be read: nothing was written, and
    // no file was asked for.
    static QString unreadRowsMessage(const QString &reason);
};
