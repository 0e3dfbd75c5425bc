#pragma once

#include <QByteArrayView>
#include <QString>

// The text of a Jet field from its raw bytes. Jet 4 keeps text as UTF-16LE, or "compressed":
// a leading FF FE, then runs of one byte per character (the high byte zero) and of two, each
// zero byte switching between them. Decoded here rather than by the library, whose conversion
// through UCS-2 turns every character outside the BMP (𠮷, 𩸽, emoji) into "??". Jet 3 keeps the
// file's ANSI code page, CP932 for a Japanese office.
class JetText
{
public:
    static QString fromJet4(QByteArrayView bytes);
    static QString fromJet3(QByteArrayView bytes);
};
