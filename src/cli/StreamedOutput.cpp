#include "cli/StreamedOutput.h"

#include "cli/CliOutput.h"

namespace {

constexpr qsizetype kPiece = 1 << 20;

} // namespace

StreamedOutput::StreamedOutput(CliOutput &out)
    : m_out(out)
{
    m_held.reserve(kPiece + kPiece / 4);
}

StreamedOutput::~StreamedOutput()
{
    flush();
}

void StreamedOutput::write(const QByteArray &bytes)
{
    m_held += bytes;
    if (m_held.size() >= kPiece)
        flush();
}

void StreamedOutput::flush()
{
    if (m_held.isEmpty())
        return;
    m_out.print(m_held);
    m_held.resize(0); // the capacity is kept for the next piece
}
