#include "importing/ReceiptReader.h"

#include "common/AsciiDigit.h"
#include "common/JapaneseDate.h"
#include "common/JapaneseText.h"
#include "common/SequentialFieldReader.h"
#include "common/TextFound.h"
#include "importing/DocumentText.h"
#include "importing/ImportedRecord.h"

#include <optional>

namespace {

const QString kItemNumber = QStringLiteral("項番");
const QString kSubmissionDate = QStringLiteral("提出日");

// The end of one or two ASCII digits starting at from, or -1 when there is no digit there.
qsizetype endOfShortNumber(const QString &text, qsizetype from)
{
    qsizetype end = from;
    while (end < text.size() && end - from < 2 && isAsciiDigit(text.at(end)))
        ++end;
    return end > from ? end : -1;
}

// The first short era date of a table row: 平 or 令, then year, month and day of one or two
// digits separated by "." (平15.03.10, 令5.3.10). A 平 or 令 that belongs to a name (平田) is
// passed over.
std::optional<QString> shortEraDate(const QString &row)
{
    const QString text = JapaneseText::fullWidthToAscii(row);
    for (qsizetype start = 0; start < text.size(); ++start) {
        if (text.at(start) != u'平' && text.at(start) != u'令')
            continue;
        qsizetype end = start + 1;
        if (end < text.size() && text.at(end) == u'元')
            ++end;
        else
            end = endOfShortNumber(text, end);
        for (int separator = 0; separator < 2 && end >= 0; ++separator) {
            if (end >= text.size() || text.at(end) != u'.')
                end = -1;
            else
                end = endOfShortNumber(text, end + 1);
        }
        if (end < 0 || (end < text.size() && isAsciiDigit(text.at(end))))
            continue;
        return text.mid(start, end - start);
    }
    return std::nullopt;
}

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'　';
}

// From the character before the last "願" (特願, 実願 …) up to the end of the number: the
// next tag or space. Receipts of utility models keep an access-code column after the number,
// which must not become part of it. Spaces right after "願" (特願 2003-070123) come before the
// number, not after it, so they do not end it.
std::optional<QString> applicationNumber(const QString &field)
{
    const qsizetype at = field.lastIndexOf(u'願');
    if (at < 0)
        return std::nullopt;
    qsizetype numberStart = at + 1;
    while (numberStart < field.size() && isBlank(field.at(numberStart)))
        ++numberStart;
    qsizetype end = numberStart;
    while (end < field.size() && field.at(end) != u'<' && !isBlank(field.at(end)))
        ++end;
    if (end == numberStart)
        end = at + 1;
    const qsizetype start = qMax<qsizetype>(0, at - 1);
    return field.mid(start, end - start);
}

bool isTabular(const QString &text)
{
    bool tabular = false;
    SequentialFieldReader fields(text);
    while (!fields.atEnd()) {
        const QString field = fields.next();
        if (Text_found(field, kItemNumber) > 0)
            tabular = Text_found(field, kSubmissionDate) > 0;
    }
    return tabular;
}

bool setFilingDate(const QString &dateText, ImportedRecord &record, QString *error)
{
    const auto date = JapaneseDate::parse(dateText);
    if (!date) {
        *error = QStringLiteral("提出日「%1」は日付ではありません").arg(dateText);
        return false;
    }
    record.setField(QStringLiteral("出願日"), JapaneseDate::converted(*date));
    return true;
}

void setApplicationNumber(const QString &field, ImportedRecord &record)
{
    if (const auto number = applicationNumber(field))
        record.setField(QStringLiteral("出願番号"), *number);
}

bool readTabular(const QString &text, ImportedRecord &record, QString *error)
{
    SequentialFieldReader fields(text);
    while (!fields.atEnd()) {
        if (Text_found(fields.next(), kItemNumber) == 0)
            continue;
        const QString row = fields.next();
        if (const auto date = shortEraDate(row); date && !setFilingDate(*date, record, error))
            return false;
        setApplicationNumber(row, record);
    }
    return true;
}

bool readItemised(const QString &text, ImportedRecord &record, QString *error)
{
    SequentialFieldReader fields(text);
    while (!fields.atEnd()) {
        const QString field = fields.next();
        if (const int at = Text_found(field, kSubmissionDate); at > 0) {
            // Only ASCII spaces are passed over: anything else right behind the word belongs
            // to the date text.
            qsizetype start = at - 1 + kSubmissionDate.size();
            while (start < field.size() && field.at(start) == u' ')
                ++start;
            const QString dateText = DocumentText::withoutTrailingTags(field.mid(start));
            if (!dateText.isEmpty() && !setFilingDate(dateText, record, error))
                return false;
        }
        if (Text_found(field, kItemNumber) > 0)
            setApplicationNumber(fields.next(), record);
    }
    return true;
}

} // namespace

bool ReceiptReader::Extraction_from_jyuryo(const QString &path, ImportedRecord &record, QString *error)
{
    QString text;
    if (!DocumentText::read(path, record, &text, error))
        return false;
    return readText(text, record, error);
}

bool ReceiptReader::readText(const QString &text, ImportedRecord &record, QString *error)
{
    const bool read = isTabular(text) ? readTabular(text, record, error) : readItemised(text, record, error);
    if (read)
        record.enableExaminationButton();
    return read;
}
