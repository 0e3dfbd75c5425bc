#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

class QFont;

// Makes the text of a PDF written by Qt name the characters that were drawn. A CJK font maps
// several code points to one glyph (the radical ⽅ U+2F45 and the ideograph 方 U+65B9, the wave
// dash 〜 U+301C and the fullwidth tilde ～ U+FF5E), and Qt's writer names the lowest code point
// of a glyph in the font's ToUnicode map: copied, searched or extracted text would then hold
// radicals, and 「大和化学」 would not be found. Knowing the characters drawn, each such lowest
// code point is replaced by the drawn character of its glyph, and the file's cross-reference
// table is rewritten for the changed lengths.
class PdfTextLayer
{
public:
    // The code point the writer names for a glyph → the character drawn with that glyph.
    using Twins = QHash<char16_t, char16_t>;

    // The twins of the characters of drawn (from U+2000 on: letters and digits are left alone)
    // in the font's face for Japanese.
    static Twins twinsOf(const QFont &font, const QString &drawn);

    // Rewrites every ToUnicode map of the PDF; false with the reason when the file is not laid
    // out as expected (then pdf is unchanged).
    static bool correct(QByteArray &pdf, const Twins &twins, QString *error);

    // One ToUnicode CMap with the twins replaced; the entries are written one a glyph.
    static QByteArray correctedMap(const QByteArray &cmap, const Twins &twins, QString *error);
};
