#pragma once

#include <QString>
#include <optional>

class RowSet;

// ファイルリンク先の変更: the links of the applications' specification documents are moved under
// another parent folder. A link keeps its last two parts (the application's own folder and the
// file) and the chosen folder takes the place of everything in front of them. Links written
// with "\" and with "/" are read alike; the new link is written with the chosen folder's own
// separator.
class FileLinkChange
{
public:
    // The link moved under folder; nullopt when it has no two parts to keep: scanning from its
    // end, fewer than three characters were left before a separator was met (a link with fewer
    // than two separators, one directly under a drive root, an empty link).
    static std::optional<QString> relinked(const QString &link, const QString &folder);

    struct Outcome
    {
        bool stored = false;
        QString error;        // the database's reason when nothing was stored
        int invalidRow = -1;  // the row whose link stopped the walk
        int changed = 0;      // the links moved (and stored, when stored)
    };
    // Walks the rows from the first; a null link is passed over. The walk stops at the first
    // link that relinked refuses; the rows before it are stored, in one transaction, and the
    // selection is left on that row, or on the last row when every link was moved.
    static Outcome run(RowSet &rows, const QString &folder);
    // What the user is told when the walk stopped at link: that it stopped there, and that the
    // links moved before it stay moved.
    static QString stopMessage(const Outcome &outcome, const QString &link);
};
