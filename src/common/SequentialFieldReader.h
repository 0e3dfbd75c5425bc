#pragma once

#include <QString>

// Reads a text as a sequence of fields, the way the settings file, the keyword history and
// the filing documents are read: ASCII spaces before a field are skipped; a field that begins
// with a double quote runs to the next double quote (the quotes are not part of it); any other
// field runs up to the next comma or line end (CR, LF or CR LF). Positions are Unicode
// characters.
class SequentialFieldReader
{
public:
    explicit SequentialFieldReader(QString text);

    // Reads a file of the settings kind (UTF-8 with a byte-order mark, otherwise CP932).
    // Returns false and leaves *error set when the file cannot be read.
    static bool readSettingsFile(const QString &path, QString *text, QString *error);

    bool atEnd() const;
    QString next();

private:
    void skipSeparatorAfterField();

    QString m_text;
    qsizetype m_pos = 0;
};
