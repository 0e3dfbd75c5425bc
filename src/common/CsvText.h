#pragma once

#include <QByteArray>
#include <QStringList>

#include <functional>

// CSV as spreadsheet programs on Japanese desktops open it directly: UTF-8 with a byte-order
// mark, CR LF line ends, fields quoted only when they must be.
class CsvText
{
public:
    // The text held whole, for bytes().
    CsvText() = default;
    // Every line handed to write as it is made, the byte-order mark first: a list of any length
    // is written without its whole text held beside its rows.
    explicit CsvText(std::function<void(const QByteArray &)> write);

    void addLine(const QStringList &fields);
    void addEmptyLine();
    // The whole text held, the byte-order mark first.
    QByteArray bytes() const;

    // A field as written: in double quotes, inner quotes doubled, when it holds a comma, a
    // quote or a line break, or begins or ends with a space.
    static QString field(const QString &text);
    // A line as written, its line end included: for a caller that keeps lines apart from the
    // head of the text and writes them later.
    static QString line(const QStringList &fields);

private:
    void append(const QString &line);

    std::function<void(const QByteArray &)> m_write;
    QString m_text;
};
