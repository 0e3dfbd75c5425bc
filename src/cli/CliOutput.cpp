#include "cli/CliOutput.h"

#include <QFileDevice>
#include <QIODevice>

CliOutput::CliOutput(QIODevice &output, QIODevice &errorOutput) : m_output(output), m_errorOutput(errorOutput) {}

void CliOutput::print(const QByteArray &bytes)
{
    if (m_output.write(bytes) != bytes.size() && m_failedWrite.isEmpty())
        m_failedWrite = m_output.errorString();
}

void CliOutput::printError(const QString &text)
{
    writeErrorOutput(("harvelon-cli: " + text + u'\n').toUtf8());
}

int CliOutput::fail(const QString &text)
{
    printError(text);
    return failed;
}

void CliOutput::printUsage(const QByteArray &usageText)
{
    writeErrorOutput(usageText);
}

int CliOutput::usage(const QString &text, const QByteArray &usageText)
{
    printError(text);
    printUsage(usageText);
    return usageError;
}

int CliOutput::finish(int status)
{
    // A buffered file meets the disk only when flushed.
    auto *file = qobject_cast<QFileDevice *>(&m_output);
    if (file && !file->flush() && m_failedWrite.isEmpty())
        m_failedWrite = file->errorString();
    if (m_failedWrite.isEmpty())
        return status;
    printError(QStringLiteral("cannot write to the standard output: %1").arg(m_failedWrite));
    return failed;
}

void CliOutput::writeErrorOutput(const QByteArray &bytes)
{
    // The error output is where failures are told: when it cannot be written either, the exit
    // status is all that is left to tell them.
    m_errorOutput.write(bytes);
}
