#include "common/JapaneseText.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace {
const char *const kCp932Name = "Shift_JIS";
}

QString JapaneseText::decodeCp932(const QByteArray &bytes)
{
    QStringDecoder decoder(kCp932Name);
    if (!decoder.isValid())
        return QString::fromLocal8Bit(bytes);
    return decoder.decode(bytes);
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

QString JapaneseText::decodeSettingsFile(const QByteArray &bytes)
{
    if (startsWithUtf8Bom(bytes))
        return QString::fromUtf8(bytes.mid(utf8Bom().size()));
    return decodeCp932(bytes);
}

QString JapaneseText::decodeDocument(const QByteArray &bytes)
{
    if (startsWithUtf8Bom(bytes))
        return QString::fromUtf8(bytes.mid(utf8Bom().size()));
    // The charset declaration sits in the head; only ASCII matters for finding it.
    const QByteArray head = bytes.left(4096).toLower();
    const int at = head.indexOf("charset");
    if (at >= 0) {
        QByteArray rest = head.mid(at + 7, 20);
        rest.replace(' ', "").replace('"', "").replace('\'', "");
        if (rest.startsWith("=utf-8") || rest.startsWith("=utf8"))
            return QString::fromUtf8(bytes);
    }
    return decodeCp932(bytes);
}
