#include "importing/SpecificationReader.h"

#include "common/JapaneseDate.h"
#include "common/SequentialFieldReader.h"
#include "common/TextFound.h"
#include "importing/DocumentText.h"
#include "importing/ImportedRecord.h"
#include "law/LawKind.h"

namespace {

const QString kDocumentNameMarker = QStringLiteral("【書類名】");
// Never written by the filing software: a slot holding it finds nothing.
const QString kNoMarker = QStringLiteral("【】");
constexpr int kLawDetectionFields = 10;

struct MarkerTable
{
    QString docketNumber;
    QString inventor;
    QString title;
    QString applicant;
    QString classification;
    QString priorityClaim;
    QString specialNote; // empty: the trademark law has no special-note pass
    QString divisionText;
    QString conversionText;
};

MarkerTable markerTable(LawKind lawKind)
{
    const QString docket = QStringLiteral("【整理番号】");
    const QString note = QStringLiteral("【特記事項】");
    switch (lawKind) {
    case LawKind::Patent:
        return {docket, QStringLiteral("【発明者】"), QStringLiteral("【発明の名称】"),
                QStringLiteral("【特許出願人】"), QStringLiteral("【国際特許分類】"),
                QStringLiteral("【先の出願に基づく優先権主張】"), note, QStringLiteral("４４条"),
                QStringLiteral("４６条")};
    case LawKind::UtilityModel:
        return {docket, QStringLiteral("【考案者】"), QStringLiteral("【考案の名称】"),
                QStringLiteral("【実用新案登録出願人】"), QStringLiteral("【国際特許分類】"), kNoMarker, note,
                QStringLiteral("１１条"), QStringLiteral("１０条")};
    case LawKind::Design:
        return {docket, QStringLiteral("【意匠の創作をした者】"), QStringLiteral("【意匠に係る物品】"),
                QStringLiteral("【意匠登録出願人】"), kNoMarker, kNoMarker, note, QStringLiteral("１０条"),
                QStringLiteral("１２条")};
    case LawKind::Undetermined:
    case LawKind::Trademark:
        break;
    }
    return {docket, kNoMarker, kNoMarker, QStringLiteral("【商標登録出願人】"), kNoMarker, kNoMarker, QString(), QString(),
            QString()};
}

bool contains(const QString &field, const QString &text)
{
    return Text_found(field, text) > 0;
}

// The name list less its final ", ".
QString joinedNames(const QString &list)
{
    return list.left(list.size() - 2);
}

} // namespace

SpecificationReader::SpecificationReader(const QString &text, ImportedRecord &record)
    : m_text(text)
    , m_record(record)
{
}

bool SpecificationReader::Extraction_from_meisai(const QString &path, ImportedRecord &record, QString *error)
{
    QString text;
    if (!DocumentText::read(path, record, &text, error))
        return false;
    return readText(text, path, record, error);
}

bool SpecificationReader::readText(const QString &text, const QString &path, ImportedRecord &record,
                                   QString *error)
{
    SpecificationReader reader(text, record);
    reader.Law_detection();
    reader.countClaims();

    // The table follows the law detected above, even when the document name read later
    // names another law.
    const LawKind lawKind = record.lawKind();
    const MarkerTable table = markerTable(lawKind);
    record.setField(QStringLiteral("リンク先"), path);
    record.setField(QStringLiteral("分類"), QStringLiteral("通常"));

    if (lawKind != LawKind::Undetermined) {
        if (const auto docketNumber = reader.firstValue(table.docketNumber))
            record.setField(QStringLiteral("整理番号"), DocumentText::halfWidth(*docketNumber));
        reader.readNames(table.inventor, QStringLiteral("氏名"), QStringLiteral("発明者"));
        if (const auto title = reader.firstValue(table.title))
            record.setField(QStringLiteral("発明の名称"), *title);
        reader.readNames(table.applicant, QStringLiteral("氏名又は名称"), QStringLiteral("特許出願人"));
        if (const auto classification = reader.firstValue(table.classification))
            record.setField(QStringLiteral("国際分類"), *classification);
        if (const auto documentName = reader.firstValue(kDocumentNameMarker)) {
            record.setField(QStringLiteral("四法"), *documentName);
            // Writing the law box re-derives the window's law kind.
            record.setLawKind(lawKindOf(*documentName));
        }
        reader.readPriorityClaim(table.priorityClaim);
        if (!table.specialNote.isEmpty()
            && !reader.readSpecialNotes(table.specialNote, table.divisionText, table.conversionText, error))
            return false;
    }
    record.enableExaminationButton();
    return true;
}

void SpecificationReader::Law_detection()
{
    SequentialFieldReader fields(m_text);
    QString documentName;
    for (int read = 0; read < kLawDetectionFields && !fields.atEnd(); ++read) {
        const QString field = fields.next();
        if (contains(field, kDocumentNameMarker)) {
            documentName = DocumentText::Marker_value(field);
            break;
        }
    }
    if (const std::optional<LawKind> kind = lawKindOfPrefix(documentName))
        m_record.setLawKind(*kind);
    else
        m_record.addMessage({QStringLiteral("四法を特定できません！"), QStringLiteral("html書式エラー"),
                             Messages::Icon::None, Messages::Buttons::Ok, Messages::Answer::Ok});
}

void SpecificationReader::countClaims()
{
    const LawKind lawKind = m_record.lawKind();
    qint64 claims = 0;
    if (lawKind == LawKind::Patent || lawKind == LawKind::UtilityModel) {
        // The character after a "【" is consumed with it, so "【【請" does not count.
        for (qsizetype i = 0; i < m_text.size(); ++i) {
            if (m_text.at(i) == u'【') {
                ++i;
                if (i < m_text.size() && m_text.at(i) == u'請')
                    ++claims;
            }
        }
    }
    m_record.setField(QStringLiteral("請求項数"), claims > 0 ? QString::number(claims) : QString());
}

std::optional<QString> SpecificationReader::firstValue(const QString &marker) const
{
    SequentialFieldReader fields(m_text);
    while (!fields.atEnd()) {
        const QString field = fields.next();
        if (contains(field, marker))
            return DocumentText::Marker_value(field);
    }
    return std::nullopt;
}

void SpecificationReader::readNames(const QString &marker, const QString &nameItem, const QString &column)
{
    SequentialFieldReader fields(m_text);
    QString list;
    bool inBlock = false;
    while (!fields.atEnd()) {
        const QString field = fields.next();
        if (!inBlock) {
            inBlock = contains(field, marker);
        } else if (contains(field, nameItem)) {
            list += DocumentText::Marker_value(field) + QStringLiteral(", ");
            inBlock = false;
        }
    }
    if (!list.isEmpty())
        m_record.setField(column, joinedNames(list));
}

void SpecificationReader::readPriorityClaim(const QString &marker)
{
    SequentialFieldReader fields(m_text);
    while (!fields.atEnd()) {
        if (!contains(fields.next(), marker))
            continue;
        m_record.setField(QStringLiteral("分類"), QStringLiteral("優先権主張"));
        m_record.setField(QStringLiteral("先の出願番号"), DocumentText::Marker_value(fields.next()));
        // Left as written: the date check of the store command judges it.
        m_record.setField(QStringLiteral("優先日"), DocumentText::Marker_value(fields.next()));
        return;
    }
}

bool SpecificationReader::readSpecialNotes(const QString &marker, const QString &divisionText,
                                           const QString &conversionText, QString *error)
{
    SequentialFieldReader fields(m_text);
    while (!fields.atEnd()) {
        QString lastField = fields.next();
        if (!contains(lastField, marker))
            continue;
        if (contains(lastField, divisionText)) {
            m_record.setField(QStringLiteral("分類"), QStringLiteral("分割"));
            if (!readOriginalApplication(fields, &lastField, error))
                return false;
        }
        if (contains(lastField, conversionText)) {
            m_record.setField(QStringLiteral("分類"), QStringLiteral("変更"));
            if (!readOriginalApplication(fields, &lastField, error))
                return false;
        }
    }
    return true;
}

// The note's wording, then the original application's number and filing date. They are the
// 【出願番号】 and 【出願日】 items of the block that follows the note; how many fields stand
// between (【提出日】, 【あて先】, 【原出願の表示】) differs between documents, so the items are
// looked for by their markers among the next few fields. Without them the number is the third
// field after the note and the date the fourth. *lastField is the note on entry and the date
// field on return.
bool SpecificationReader::readOriginalApplication(SequentialFieldReader &fields, QString *lastField,
                                                  QString *error)
{
    m_record.setField(QStringLiteral("備考"), DocumentText::Marker_value(*lastField));
    constexpr int kLookAhead = 6;
    SequentialFieldReader ahead = fields;
    QStringList next;
    while (next.size() < kLookAhead && !ahead.atEnd())
        next.append(ahead.next());
    int numberAt = -1;
    for (int i = 0; i + 1 < next.size() && numberAt < 0; ++i) {
        if (contains(next[i], QStringLiteral("【出願番号】")) && contains(next[i + 1], QStringLiteral("【出願日】")))
            numberAt = i;
    }
    const int skip = numberAt >= 0 ? numberAt : 2;
    for (int i = 0; i < skip; ++i)
        fields.next();
    m_record.setField(QStringLiteral("先の出願番号"), DocumentText::Marker_value(fields.next()));
    // A document that ends before the date gives an empty one and no failure. A date field
    // that is there must hold a date: an empty one fails like any other text.
    if (fields.atEnd()) {
        lastField->clear();
        m_record.setField(QStringLiteral("優先日"), QString());
        return true;
    }
    *lastField = fields.next();
    const QString dateText = DocumentText::Marker_value(*lastField);
    const auto date = JapaneseDate::parse(dateText);
    if (!date) {
        *error = dateText.isEmpty() ? QStringLiteral("原出願の出願日が空です")
                                    : QStringLiteral("原出願の出願日「%1」は日付ではありません").arg(dateText);
        return false;
    }
    m_record.setField(QStringLiteral("優先日"), JapaneseDate::converted(*date));
    return true;
}
