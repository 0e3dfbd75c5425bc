#pragma once

#include <QByteArray>

class CliOutput;

// A command's output written as it is made, in pieces of about a megabyte: a list of any length
// is never held whole beside its rows, and the unbuffered output is not written line by line.
class StreamedOutput
{
public:
    explicit StreamedOutput(CliOutput &out);
    // Writes what is still held.
    ~StreamedOutput();
    StreamedOutput(const StreamedOutput &) = delete;
    StreamedOutput &operator=(const StreamedOutput &) = delete;

    void write(const QByteArray &bytes);
    void flush();

private:
    CliOutput &m_out;
    QByteArray m_held;
};
