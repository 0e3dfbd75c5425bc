#include "common/JapaneseText.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace {

const char *const kCp932Name = "Shift_JIS";

// Decodes the whole of bytes. The decoder turns what it cannot decode into NUL (instead of
// ICU's U+001A for CP932, which looks like an ordinary control character), so every NUL of
// the result is damage, a NUL byte of the input included, and becomes U+FFFD.
QString decodeWhole(QStringDecoder &decoder, const QByteArray &bytes, bool *damaged)
{
    QString text = decoder.decode(bytes);
    const bool hasNul = text.contains(QChar(0));
    if (hasNul)
        text.replace(QChar(0), QChar(QChar::ReplacementCharacter));
    if (damaged)
        *damaged = hasNul || decoder.hasError();
    return text;
}

QString decodeUtf8(const QByteArray &bytes, bool *damaged)
{
    // Stateless: a sequence cut off at the end is damage, not something to wait for.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInvalidToNull
                                                     | QStringDecoder::Flag::Stateless);
    return decodeWhole(decoder, bytes, damaged);
}

} // namespace

QString JapaneseText::decodeCp932(const QByteArray &bytes, bool *damaged)
{
    QStringDecoder decoder(kCp932Name, QStringDecoder::Flag::ConvertInvalidToNull);
    if (!decoder.isValid()) {
        if (damaged)
            *damaged = false;
        return QString::fromLocal8Bit(bytes);
    }
    // A line end cannot complete a double-byte character, so a lead byte cut off at the end
    // of the bytes is decoded as damage like any other instead of waiting for its trail byte.
    QString text = decodeWhole(decoder, bytes + '\n', damaged);
    text.chop(1);
    return text;
}

QByteArray JapaneseText::encodeCp932(const QString &text, bool *lossless)
{
    QStringEncoder encoder(kCp932Name);
    QByteArray bytes = encoder.encode(text);
    bool ok = !encoder.hasError();
    // ICU substitutes unmappable characters without always flagging an error, so a round
    // trip is the reliable test.
    if (ok && decodeCp932(bytes) != text)
        ok = false;
    if (lossless)
        *lossless = ok;
    return bytes;
}

bool JapaneseText::startsWithUtf8Bom(const QByteArray &bytes)
{
    return bytes.startsWith(utf8Bom());
}

const QByteArray &JapaneseText::utf8Bom()
{
    static const QByteArray bom("\xEF\xBB\xBF");
    return bom;
}

QString JapaneseText::decodeSettingsFile(const QByteArray &bytes, bool *damaged)
{
    if (startsWithUtf8Bom(bytes))
        return decodeUtf8(bytes.mid(utf8Bom().size()), damaged);
    return decodeCp932(bytes, damaged);
}

QString JapaneseText::decodeDocument(const QByteArray &bytes, bool *damaged)
{
    if (startsWithUtf8Bom(bytes))
        return decodeUtf8(bytes.mid(utf8Bom().size()), damaged);
    if (documentIsUtf8(bytes))
        return decodeUtf8(bytes, damaged);
    return decodeCp932(bytes, damaged);
}

bool JapaneseText::documentIsUtf8(const QByteArray &bytes)
{
    if (startsWithUtf8Bom(bytes))
        return true;
    // The charset declaration sits in the head; only ASCII matters for finding it. The head is
    // looked at in place: the full-text search asks this of every document it reads.
    const QByteArrayView head = QByteArrayView(bytes).first(qMin<qsizetype>(bytes.size(), 4096));
    const QByteArrayView name("charset");
    qsizetype at = 0;
    while (at + name.size() <= head.size() && qstrnicmp(head.data() + at, name.size(), name.data(), name.size()) != 0)
        ++at;
    if (at + name.size() > head.size())
        return false;
    // What follows the name, within the head, less blanks and quotes.
    QByteArray rest;
    for (const char c : head.sliced(at + name.size()).first(qMin<qsizetype>(20, head.size() - at - name.size()))) {
        if (c != ' ' && c != '"' && c != '\'')
            rest.append(char(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c));
    }
    return rest.startsWith("=utf-8") || rest.startsWith("=utf8");
}

QString JapaneseText::fullWidthToAscii(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= 0xFF01 && u <= 0xFF5E)
            out.append(QChar(char16_t(u - 0xFF01 + 0x21)));
        else if (u == 0x3000)
            out.append(u' ');
        else
            out.append(c);
    }
    return out;
}
