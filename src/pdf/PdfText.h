#pragma once

#include <QByteArray>
#include <QString>

// Text as a PDF file spells it in hex: the UTF-16 units of the text, four digits each, as a
// ToUnicode map names characters and a document's information its text strings.
inline QByteArray pdfUtf16Hex(const QString &text)
{
    static const char hex[] = "0123456789ABCDEF";
    QByteArray out;
    out.reserve(text.size() * 4);
    for (QChar c : text) {
        const char16_t unit = c.unicode();
        out.append(hex[unit >> 12]).append(hex[(unit >> 8) & 15]).append(hex[(unit >> 4) & 15]).append(hex[unit & 15]);
    }
    return out;
}
