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

    // Files and folders dropped onto the main window, in the order given, into one record.
    // The paths are cleared once for the whole drop. A folder sets them to its last receipt
    // and its last specification document, then reads the receipt or warns "受領書がありません",
    // then the specification document or warns "明細書がありません"; a later folder without a
    // document of a kind therefore reads the one an earlier item set, without a warning. A
    // file is read by its kind and passed over when it is not importable. The first failure
    // (a folder that cannot be listed, a reader's) ends the drop; the warnings so far stay in
    // record's messages in the order they arose.
    bool readDropped(const QStringList &paths, ImportedRecord &record, QString *error);

    // Files and folders as the command-line companion takes them: as one drop, except that a
    // file named on the command line is read as a picked file, whatever its name.
    bool readPaths(const QStringList &paths, ImportedRecord &record, QString *error);

    void clearPaths();

private:
    using FileReading = bool (DocumentBatchReader::*)(const QString &, ImportedRecord &, QString *);

    bool readDroppedItems(const QStringList &paths, FileReading readFile, ImportedRecord &record, QString *error);
    bool readDroppedFolder(const QString &folder, ImportedRecord &record, QString *error);
    // Sets the paths to the last receipt and the last specification document of the folder.
    bool collectFolder(const QString &folder, QString *error);

    QString m_specificationPath;
    QString m_receiptPath;
};
