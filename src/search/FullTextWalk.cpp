#include "search/FullTextWalk.h"

#include "common/JapaneseText.h"
#include "common/SequentialFieldReader.h"
#include "common/TextFound.h"
#include "importing/DocumentText.h"

#include <QFileInfo>

#include <bitset>
#include <cstring>

namespace {

bool isLeadByte(int b)
{
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

// The characters that CP932 decodes from more than one byte form: the NEC and IBM copies of
// the same symbols and kanji (≒ is 81E0 and 8790, 纊 is ED40 and FA5C). A document may hold
// any of the forms while the keyword is encoded in one, so for these the bytes prove nothing.
std::bitset<0x10000> buildManyForms()
{
    // Every single byte and every lead and trail pair, each on a line of its own: a line end
    // is no trail byte, so no form runs into the next one.
    QByteArray forms;
    for (int b = 0; b < 0x100; ++b) {
        if (!isLeadByte(b) && b != '\n')
            forms.append(char(b)).append('\n');
    }
    for (int lead = 0; lead < 0x100; ++lead) {
        if (!isLeadByte(lead))
            continue;
        for (int trail = 0x40; trail <= 0xFC; ++trail) {
            if (trail != 0x7F)
                forms.append(char(lead)).append(char(trail)).append('\n');
        }
    }
    std::bitset<0x10000> seen;
    std::bitset<0x10000> many;
    for (const QString &decoded : JapaneseText::decodeCp932(forms).split(u'\n')) {
        if (decoded.size() != 1 || decoded.at(0) == QChar(QChar::ReplacementCharacter))
            continue;
        const char16_t c = decoded.at(0).unicode();
        if (seen.test(c))
            many.set(c);
        seen.set(c);
    }
    return many;
}

bool hasOneFormEach(const QString &keyword)
{
    static const std::bitset<0x10000> many = buildManyForms();
    for (const QChar c : keyword) {
        if (many.test(c.unicode()))
            return false;
    }
    return true;
}

} // namespace

bool FullTextWalk::preChecks(const QString &keyword)
{
    if (keyword.isEmpty())
        return false;
    // A decoded document holds only characters that have a CP932 form (and U+FFFD where its
    // bytes are damaged): a keyword without a faithful CP932 form is read field by field, as
    // is one with a character of several forms.
    bool lossless = false;
    JapaneseText::encodeCp932(keyword, &lossless);
    return lossless && hasOneFormEach(keyword);
}

FullTextWalk::FullTextWalk(QString keyword, Reading reading)
    : m_keyword(std::move(keyword))
{
    if (reading == Reading::FieldsOnly || !preChecks(m_keyword))
        return;
    m_cp932 = JapaneseText::encodeCp932(m_keyword);
    m_utf8 = m_keyword.toUtf8();
}

FullTextWalk::Result FullTextWalk::run(const QStringList &links, Observer *observer) const
{
    Result result;
    for (int i = 0; i < links.size(); ++i) {
        if (observer && observer->interrupted()) {
            result.interrupted = true;
            return result;
        }
        QString reason;
        switch (examine(links.at(i), &reason, observer)) {
        case Outcome::Interrupted:
            result.interrupted = true;
            return result;
        case Outcome::Hit:
            result.hits.append(i);
            break;
        case Outcome::Unreadable:
            result.unreadable.append({i, reason});
            break;
        case Outcome::NoDocument:
        case Outcome::NoHit:
            break;
        }
        result.examined = i + 1;
        if (observer)
            observer->examined(result.examined, int(result.hits.size()));
    }
    return result;
}

FullTextWalk::Outcome FullTextWalk::examine(const QString &link, QString *reason, Observer *observer) const
{
    if (link.isEmpty())
        return Outcome::NoDocument;
    const QFileInfo file(link);
    if (!file.isFile())
        return Outcome::NoDocument;
    QByteArray bytes;
    if (!DocumentText::readBytes(file, &bytes, reason))
        return Outcome::Unreadable;
    if (m_cp932.isEmpty())
        return readFields(JapaneseText::decodeDocument(bytes), observer);

    // Each character of the keyword has one byte form, and a decoded character comes from its
    // bytes whole and in place (damage decodes as U+FFFD, which the keyword does not hold), so
    // a document whose text holds the keyword holds its bytes. The converse need not hold: the
    // bytes may straddle two characters, and a hit may lie across fields; reading the fields
    // decides.
    const bool utf8 = JapaneseText::documentIsUtf8(bytes);
    const QByteArray &form = utf8 ? m_utf8 : m_cp932;
    const char *found = static_cast<const char *>(memmem(bytes.constData(), size_t(bytes.size()), form.constData(), size_t(form.size())));
    if (!found)
        return Outcome::NoHit;
    if (utf8)
        return readFields(JapaneseText::decodeDocument(bytes), observer);
    return readCp932Beginning(bytes, found - bytes.constData() + form.size(), observer);
}

FullTextWalk::Outcome FullTextWalk::readCp932Beginning(const QByteArray &bytes, qsizetype firstFormEnd, Observer *observer) const
{
    // Most documents that hold the keyword hold it early, and decoding is what reading costs:
    // the walk decodes the beginning up to a line end a little past the keyword's first bytes,
    // and more only when the beginning has no hit. A line end (0A) is never part of a
    // double-byte character, so the beginning decodes to exactly the beginning of the whole
    // text; its fields are those of the whole text, but for the last, which may be the start of
    // a quoted field that runs on. A hit in the beginning is a hit in the whole.
    qsizetype wanted = firstFormEnd + kLookAheadBytes;
    for (;;) {
        const qsizetype lineEnd = wanted < bytes.size() ? bytes.indexOf('\n', wanted) : -1;
        if (lineEnd < 0)
            return readFields(JapaneseText::decodeCp932(bytes), observer);
        const Outcome outcome = readFields(JapaneseText::decodeCp932(bytes.first(lineEnd + 1)), observer);
        if (outcome != Outcome::NoHit)
            return outcome;
        wanted = 4 * (lineEnd + 1);
    }
}

FullTextWalk::Outcome FullTextWalk::readFields(const QString &text, Observer *observer) const
{
    // Every field is a part of the text: a text without the keyword has no field with it.
    if (!text.contains(m_keyword))
        return Outcome::NoHit;
    SequentialFieldReader fields(text);
    while (!fields.atEnd()) {
        if (observer && observer->interrupted())
            return Outcome::Interrupted;
        const QString field = fields.next();
        // An empty keyword is found in any field that holds some text.
        if (!field.isEmpty() && Text_found(field, m_keyword) > 0)
            return Outcome::Hit;
    }
    return Outcome::NoHit;
}
