#pragma once

#include <QByteArray>
#include <QString>

// Japanese text: the encodings of the files the system reads and writes (the Japanese ANSI
// code page CP932, which ICU serves under the name "Shift_JIS", and UTF-8 marked by a
// byte-order mark), and the full-width forms that typed and filed numbers come in.
//
// Decoding never passes damage on silently: bytes that are no character of the encoding, and
// NUL bytes (which no text file holds), come out as U+FFFD, and *damaged (when given) tells
// whether there were any.
class JapaneseText
{
public:
    static QString decodeCp932(const QByteArray &bytes, bool *damaged = nullptr);

    // Encodes in CP932. When a character has no CP932 form, *lossless becomes false and the
    // result must not be used as a faithful copy of the text.
    static QByteArray encodeCp932(const QString &text, bool *lossless = nullptr);

    // A settings or history file: UTF-8 when it starts with a byte-order mark, otherwise CP932.
    static QString decodeSettingsFile(const QByteArray &bytes, bool *damaged = nullptr);

    // A filing document: UTF-8 with a byte-order mark or a charset=UTF-8 declaration in its
    // head, otherwise CP932.
    static QString decodeDocument(const QByteArray &bytes, bool *damaged = nullptr);
    // Whether decodeDocument reads these bytes as UTF-8 (instead of CP932).
    static bool documentIsUtf8(const QByteArray &bytes);

    static bool startsWithUtf8Bom(const QByteArray &bytes);
    static const QByteArray &utf8Bom();

    // Full-width ASCII forms (digits, letters, signs: U+FF01 to U+FF5E) and the ideographic
    // space to their ASCII forms; everything else as it is.
    static QString fullWidthToAscii(const QString &text);
};
