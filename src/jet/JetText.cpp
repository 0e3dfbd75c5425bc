#include "jet/JetText.h"

#include <QStringDecoder>

QString JetText::fromJet4(QByteArrayView bytes)
{
    const auto *b = reinterpret_cast<const unsigned char *>(bytes.data());
    const qsizetype n = bytes.size();
    QString text;
    text.reserve(n);
    if (n >= 2 && b[0] == 0xFF && b[1] == 0xFE) {
        bool compressed = true;
        for (qsizetype i = 2; i < n;) {
            if (b[i] == 0) {
                compressed = !compressed;
                ++i;
            } else if (compressed) {
                text.append(QChar(char16_t(b[i])));
                ++i;
            } else if (i + 1 < n) {
                text.append(QChar(char16_t(b[i] | (b[i + 1] << 8))));
                i += 2;
            } else {
                break;
            }
        }
        return text;
    }
    for (qsizetype i = 0; i + 1 < n; i += 2)
        text.append(QChar(char16_t(b[i] | (b[i + 1] << 8))));
    return text;
}

QString JetText::fromJet3(QByteArrayView bytes)
{
    // Qt's Shift_JIS is ICU's, which reads CP932 (NEC and IBM extensions, 0x8160 as U+FF5E).
    QStringDecoder decoder("Shift_JIS");
    return decoder(bytes);
}
