#pragma once

#include <QString>

// Text handling shared by the two filing-document readers.
class DocumentText
{
public:
    // Reads a filing document: UTF-8 when it says so, otherwise CP932. Returns false and sets
    // *error when the file cannot be opened or read.
    static bool read(const QString &path, QString *text, QString *error);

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
