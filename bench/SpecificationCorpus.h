#pragma once

#include <QString>

// A folder of specification documents, one for each application of a sample database, as the
// filing software writes them (CP932 HTML, every line ending in <BR>, CR LF), about 30 KB each,
// and a copy of the database whose applications all link to their document. The same count
// always gives the same documents.
class SpecificationCorpus
{
public:
    // A word that only a few documents hold (about one in two thousand), and one that nearly
    // every document holds.
    static QString rareWord();
    static QString commonWord();

    // The corpus of count documents in the temporary folder, made once and reused by later runs.
    // Returns the linked database's path, or an empty text with *error.
    static QString cached(int count, QString *error);
    // The folder of the documents beside that database.
    static QString documentFolder(const QString &database);

    // The text of the document of one application (its docket number, law, title, applicants
    // and inventors as the database holds them).
    static QString document(int applicationId, const QString &docket, const QString &lawText, const QString &title,
                            const QString &applicants, const QString &inventors);
};
