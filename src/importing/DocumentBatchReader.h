#pragma once

#include <QString>
#include <QStringList>

class ImportedRecord;

// Decides which reader a filing document goes to and runs the readers into one record: the
// logic under the import commands and the command-line companion. It keeps the last
// specification and receipt paths, as the main window does between commands.
//
// Every read returns false with *error set at the first reader failure; the record keeps
// what was filled up to then and the rest is not read.
class DocumentBatchReader
{
public:
    enum class DocumentKind { Specification, Receipt, NotImportable };

    // By name alone: a name ending exactly in "htm" or "HTM" is importable (".html" and "Htm"
    // are not); one of those starting with "受領書" is a receipt.
    static DocumentKind kindOf(const QString &fileName);

    // The names of the files of a folder (not of its sub-folders, no hidden files) in the
    // order a folder is gone through: by name, ignoring case.
    static bool folderFileNames(const QString &folder, QStringList *fileNames, QString *error);

    bool readSpecification(const QString &path, ImportedRecord &record, QString *error);
    bool readReceipt(const QString &path, ImportedRecord &record, QString *error);

    // A file the user picked by hand, whatever its extension: a receipt when its name starts
    // with "受領書", a specification document otherwise.
    bool readChosenFile(const QString &path, ImportedRecord &record, QString *error);

    // A dropped file: read by its kind; a file that is not importable is passed over.
    bool readDroppedFile(const QString &path, ImportedRecord &record, QString *error);

    // Every importable document of the folder, each read at once in the folder's order, all
    // into the same record. A folder without any reads nothing.
    bool readFolder(const QString &folder, ImportedRecord &record, QString *error);

    // Files and folders as the command-line companion takes them: a folder as readFolder, a
    // file as readChosenFile.
    bool readPaths(const QStringList &paths, ImportedRecord &record, QString *error);

    // A dropped folder: only the paths are set, to the last receipt and the last specification
    // document of the folder; the caller then reads what is set.
    bool collectFolder(const QString &folder, QString *error);

    QString specificationPath() const;
    QString receiptPath() const;
    void clearPaths();

private:
    QString m_specificationPath;
    QString m_receiptPath;
};
