#include "importing/DocumentText.h"

#include "common/JapaneseText.h"
#include "importing/ImportedRecord.h"

#include <QFile>
#include <QFileInfo>

#include <array>

namespace {

constexpr qint64 kChunkBytes = 64 * 1024;

constexpr char16_t kFirstKatakana = u'ァ'; // U+30A1
constexpr char16_t kLastKatakana = u'ー';  // U+30FC

// Half-width forms of the katakana block, indexed from U+30A1; an empty entry has none.
using KatakanaTable = std::array<QString, kLastKatakana - kFirstKatakana + 1>;

KatakanaTable buildKatakanaTable()
{
    KatakanaTable table;
    // The full-width letters in the order of the half-width block U+FF66 to U+FF9D.
    const QString plain = QStringLiteral(
        "ヲァィゥェォャュョッーアイウエオカキクケコサシスセソタチツテトナニヌネノハヒフヘホマミムメモヤユヨラリルレロワン");
    for (qsizetype i = 0; i < plain.size(); ++i)
        table[plain.at(i).unicode() - kFirstKatakana] = QChar(char16_t(0xFF66 + i));
    table[u'・' - kFirstKatakana] = QChar(char16_t(0xFF65));

    const QChar voicedMark(char16_t(0xFF9E));
    const QChar semiVoicedMark(char16_t(0xFF9F));
    // A voiced letter follows its plain one in the block, a semi-voiced one follows that.
    for (const QChar voiced : QStringLiteral("ガギグゲゴザジズゼゾダヂヅデドバビブベボ"))
        table[voiced.unicode() - kFirstKatakana] = table[voiced.unicode() - 1 - kFirstKatakana] + voicedMark;
    for (const QChar semiVoiced : QStringLiteral("パピプペポ"))
        table[semiVoiced.unicode() - kFirstKatakana] = table[semiVoiced.unicode() - 2 - kFirstKatakana] + semiVoicedMark;
    table[u'ヴ' - kFirstKatakana] = table[u'ウ' - kFirstKatakana] + voicedMark;
    table[u'ヷ' - kFirstKatakana] = table[u'ワ' - kFirstKatakana] + voicedMark;
    table[u'ヺ' - kFirstKatakana] = table[u'ヲ' - kFirstKatakana] + voicedMark;
    return table;
}

} // namespace

bool DocumentText::read(const QString &path, ImportedRecord &record, QString *text, QString *error)
{
    QByteArray bytes;
    bool refused = false;
    if (!readBytes(QFileInfo(path), &bytes, error, &refused)) {
        if (refused)
            record.addReadWarning(*error);
        return false;
    }
    bool damaged = false;
    *text = JapaneseText::decodeDocument(bytes, &damaged);
    if (damaged) {
        record.addReadWarning(QStringLiteral("「%1」には文字として読めないバイトがあり、書類が壊れている可能性があります。"
                                             "読めない部分は「%2」で示します。取り込んだ内容を確かめてください。")
                                  .arg(path, QChar(QChar::ReplacementCharacter)));
    }
    return true;
}

bool DocumentText::readBytes(const QFileInfo &info, QByteArray *bytes, QString *error, bool *refused)
{
    const QString path = info.filePath();
    if (refused)
        *refused = false;
    const auto refuse = [&](const QString &reason) {
        *error = reason;
        if (refused)
            *refused = true;
        return false;
    };
    const QString notARegularFile = QStringLiteral("「%1」は通常のファイルではないため読み込めません。").arg(path);
    const QString tooLarge = QStringLiteral("「%1」は大きさが%2 MBを超えるため読み込めません。")
                                 .arg(path, QString::number(maxBytes / (1024 * 1024)));

    // Checked before opening: opening a FIFO waits for a writer.
    if (info.exists() && !info.isFile())
        return refuse(notARegularFile);
    if (info.size() > maxBytes)
        return refuse(tooLarge);
    QFile file(path);
    // Read straight into the result: the full-text search reads every linked document.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        *error = QStringLiteral("%1 を開けません（%2）").arg(path, file.errorString());
        return false;
    }
    if (file.isSequential())
        return refuse(notARegularFile);
    // One byte more than the limit at most: a file that grew after the check is refused as
    // well, and a file that reports no size (as those of /proc do) still ends. Room for one
    // byte more than the size lets the first read take the whole file.
    qsizetype have = 0;
    bytes->resize(qsizetype(qMin<qint64>(info.size() + 1, maxBytes + 1)));
    for (;;) {
        if (have == bytes->size()) {
            if (have > maxBytes)
                break;
            bytes->resize(qsizetype(qMin<qint64>(have + kChunkBytes, maxBytes + 1)));
        }
        const qint64 read = file.read(bytes->data() + have, bytes->size() - have);
        if (read <= 0)
            break;
        have += qsizetype(read);
    }
    bytes->resize(have);
    if (file.error() != QFileDevice::NoError) {
        *error = QStringLiteral("%1 を読み込めません（%2）").arg(path, file.errorString());
        return false;
    }
    if (bytes->size() > maxBytes)
        return refuse(tooLarge);
    return true;
}

QString DocumentText::Marker_value(const QString &field)
{
    const qsizetype close = field.indexOf(u'】');
    if (close < 0)
        return QString();
    qsizetype start = close + 1;
    while (start < field.size() && field.at(start) == u'　')
        ++start;
    return withoutTrailingTags(field.mid(start));
}

QString DocumentText::withoutTrailingTags(const QString &text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1) == u'>') {
        // Each backward scan stops at the tag's "<" or at a stray ">", so the whole loop
        // looks at every character at most once.
        qsizetype open = end - 2;
        while (open >= 0 && text.at(open) != u'<' && text.at(open) != u'>')
            --open;
        if (open < 0 || text.at(open) != u'<')
            break;
        end = open;
    }
    return text.left(end);
}

QString DocumentText::halfWidth(const QString &text)
{
    static const KatakanaTable katakana = buildKatakanaTable();
    const QString narrow = JapaneseText::fullWidthToAscii(text);
    QString out;
    out.reserve(narrow.size());
    for (const QChar c : narrow) {
        const char16_t u = c.unicode();
        if (u >= kFirstKatakana && u <= kLastKatakana && !katakana[u - kFirstKatakana].isEmpty())
            out.append(katakana[u - kFirstKatakana]);
        else
            out.append(c);
    }
    return out;
}
