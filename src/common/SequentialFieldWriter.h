#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Writes entries of the settings and history files: a text between double quotes, or a number
// without quotes, each followed by CR LF. The file is CP932; when a text has characters that
// CP932 cannot hold, the whole file is written as UTF-8 behind a byte-order mark instead, so
// nothing is silently damaged.
class SequentialFieldWriter
{
public:
    void writeText(const QString &text);
    void writeNumber(int number);

    QByteArray bytes() const;

private:
    QStringList m_lines;
};
