#pragma once

#include <QByteArray>
#include <QStringList>

// CSV as spreadsheet programs on Japanese desktops open it directly: UTF-8 with a byte-order
// mark, CR LF line ends, fields quoted only when they must be.
class CsvText
{
public:
    void addLine(const QStringList &fields);
    void addEmptyLine();
    // The whole text, the byte-order mark first.
    QByteArray bytes() const;

    // A field as written: in double quotes, inner quotes doubled, when it holds a comma, a
    // quote or a line break, or begins or ends with a space.
    static QString field(const QString &text);

private:
    QString m_text;
};
