#pragma once

#include <QByteArray>
#include <QString>

class ImportedRecord;
class QFileInfo;

// Text handling shared by the two filing-document readers.
class DocumentText
{
public:
    // The largest document read. The filing software's documents stay under 10 MB (drawings
    // are files of their own); the limit leaves room above that while keeping the decoded
    // text and the readers' passes over it small.
    static constexpr qint64 maxBytes = 16 * 1024 * 1024;

    // Reads a filing document: UTF-8 when it says so, otherwise CP932. Returns false and sets
    // *error when the file cannot be opened or read, or when it is refused: anything but a
    // regular file (a FIFO would block, a device never ends), or more than maxBytes. A refusal,
    // and bytes that are no characters (shown as U+FFFD), also leave a warning naming the file
    // in record's messages, which the import shows.
    static bool read(const QString &path, ImportedRecord &record, QString *text, QString *error);
    // The bytes of a filing document, with the same refusals as read() (*refused then tells a
    // refusal from a file that could not be opened or read); the full-text search decodes
    // them itself, and only where they may hold what it looks for.
    // The file is taken as the QFileInfo has found it, so that a caller that looked first does
    // not make the system look again.
    static bool readBytes(const QFileInfo &file, QByteArray *bytes, QString *error, bool *refused = nullptr);

    // The value that follows a field's marker: from the first character after the first "】"
    // that is not an ideographic space to the end of the field, less trailing markup tags.
    // A field without "】" has an empty value.
    static QString Marker_value(const QString &field);

    // The text less the markup tags at its end ("P-1234<BR>", "H01L 21/00</TD></TR>"). A ">"
    // without its "<" is not a tag and stays.
    static QString withoutTrailingTags(const QString &text);

    // Half-width form of a docket number: full-width ASCII to ASCII, the ideographic space to
    // an ASCII space, full-width katakana to half-width katakana (voiced ones as two
    // characters); everything else stays.
    static QString halfWidth(const QString &text);
};
