#pragma once

#include <QString>
#include <optional>

class ImportedRecord;
class SequentialFieldReader;

// Reads a specification document (明細書) into the record being added: the law from its
// 【書類名】, the claim count, and the values of the item markers that the law kind in effect
// selects. Messages are returned in the record, never shown from here.
class SpecificationReader
{
public:
    // Reads the document at path. Returns false with *error set when the document cannot be
    // read or a special note's date is not a date; what was filled before stays in record.
    static bool Extraction_from_meisai(const QString &path, ImportedRecord &record, QString *error);

    // The same for a document already decoded; path is the link stored in the record.
    static bool readText(const QString &text, const QString &path, ImportedRecord &record, QString *error);

private:
    SpecificationReader(const QString &text, ImportedRecord &record);

    void Law_detection();
    void countClaims();
    std::optional<QString> firstValue(const QString &marker) const;
    void readNames(const QString &marker, const QString &nameItem, const QString &column);
    void readPriorityClaim(const QString &marker);
    bool readSpecialNotes(const QString &marker, const QString &divisionText,
                          const QString &conversionText, QString *error);
    bool readOriginalApplication(SequentialFieldReader &fields, QString *lastField, QString *error);

    const QString &m_text;
    ImportedRecord &m_record;
};
