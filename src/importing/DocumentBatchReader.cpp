/*
 * Sorts documents by name and passes each to the matching reader, all of them filling the one
 * record the caller supplies. Drops and command-line paths share a loop that reads a file through
 * a member-function pointer, while a folder is first searched for its documents and then read.
 * readFolder skips that search and reads each document as it is listed. Two remembered paths link
 * the steps: reading a file or searching a folder sets them, and the folder pass reads whatever
 * they then hold. A failure at any step is handed straight up with its *error.
 */
#include "importing/DocumentBatchReader.h"

#include "importing/ImportedRecord.h"
#include "importing/ReceiptReader.h"
#include "importing/SpecificationReader.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString kReceiptPrefix = QStringLiteral("受領書");

QString pathInFolder(const QString &folder, const QString &fileName)
{
    return QDir(folder).filePath(fileName);
}

} // namespace

DocumentBatchReader::DocumentKind DocumentBatchReader::kindOf(const QString &fileName)
{
    // The last three characters decide, without a look at the dot: "受領書1.htm" is a receipt, while
    // "受領書1.html" ends in "tml" and is not importable.
    const QString extension = fileName.right(3);
    if (extension != QStringLiteral("htm") && extension != QStringLiteral("HTM"))
        return DocumentKind::NotImportable;
    return fileName.startsWith(kReceiptPrefix) ? DocumentKind::Receipt : DocumentKind::Specification;
}

bool DocumentBatchReader::folderFileNames(const QString &folder, QStringList *fileNames, QString *error)
{
    const QDir dir(folder);
    // The empty name needs its own test, because QDir takes it for the working directory, which
    // exists.
    if (folder.isEmpty() || !dir.exists()) {
        *error = QStringLiteral("フォルダ %1 がありません").arg(folder);
        return false;
    }
    // entryList gives an empty list for a folder it cannot read, which would pass for a folder
    // without documents.
    if (!dir.isReadable()) {
        *error = QStringLiteral("フォルダ %1 を読めません").arg(folder);
        return false;
    }
    *fileNames = dir.entryList(QDir::Files, QDir::Name | QDir::IgnoreCase);
    return true;
}

bool DocumentBatchReader::readSpecification(const QString &path, ImportedRecord &record, QString *error)
{
    // Set before the reading, so the path is kept even when the reader fails.
    m_specificationPath = path;
    return SpecificationReader::Extraction_from_meisai(path, record, error);
}

bool DocumentBatchReader::readReceipt(const QString &path, ImportedRecord &record, QString *error)
{
    // path may be m_receiptPath itself, handed in by readDroppedFolder; assigning a QString to
    // itself leaves it intact for the next line.
    m_receiptPath = path;
    return ReceiptReader::Extraction_from_jyuryo(path, record, error);
}

bool DocumentBatchReader::readChosenFile(const QString &path, ImportedRecord &record, QString *error)
{
    if (QFileInfo(path).fileName().startsWith(kReceiptPrefix))
        return readReceipt(path, record, error);
    return readSpecification(path, record, error);
}

bool DocumentBatchReader::readDroppedFile(const QString &path, ImportedRecord &record, QString *error)
{
    switch (kindOf(QFileInfo(path).fileName())) {
    case DocumentKind::Receipt:
        return readReceipt(path, record, error);
    case DocumentKind::Specification:
        return readSpecification(path, record, error);
    case DocumentKind::NotImportable:
        break;
    }
    return true;
}

bool DocumentBatchReader::readFolder(const QString &folder, ImportedRecord &record, QString *error)
{
    QStringList fileNames;
    if (!folderFileNames(folder, &fileNames, error))
        return false;
    for (const QString &fileName : fileNames) {
        if (!readDroppedFile(pathInFolder(folder, fileName), record, error))
            return false;
    }
    return true;
}

bool DocumentBatchReader::readDropped(const QStringList &paths, ImportedRecord &record, QString *error)
{
    return readDroppedItems(paths, &DocumentBatchReader::readDroppedFile, record, error);
}

bool DocumentBatchReader::readPaths(const QStringList &paths, ImportedRecord &record, QString *error)
{
    return readDroppedItems(paths, &DocumentBatchReader::readChosenFile, record, error);
}

bool DocumentBatchReader::readDroppedItems(const QStringList &paths, FileReading readFile, ImportedRecord &record,
                                           QString *error)
{
    // Cleared here and not for each item: when 受領書1.htm is dropped before a folder holding only a
    // specification document, the folder pass finds that receipt's path still set and reads it
    // again.
    clearPaths();
    for (const QString &path : paths) {
        const bool read = QFileInfo(path).isDir() ? readDroppedFolder(path, record, error)
                                                  : (this->*readFile)(path, record, error);
        if (!read)
            return false;
    }
    return true;
}

bool DocumentBatchReader::readDroppedFolder(const QString &folder, ImportedRecord &record, QString *error)
{
    if (!collectFolder(folder, error))
        return false;
    if (m_receiptPath.isEmpty())
        record.addReadWarning(QStringLiteral("受領書がありません"));
    else if (!readReceipt(m_receiptPath, record, error))
        return false;
    if (m_specificationPath.isEmpty())
        record.addReadWarning(QStringLiteral("明細書がありません"));
    else if (!readSpecification(m_specificationPath, record, error))
        return false;
    return true;
}

bool DocumentBatchReader::collectFolder(const QString &folder, QString *error)
{
    QStringList fileNames;
    if (!folderFileNames(folder, &fileNames, error))
        return false;
    // The names come sorted, so a later one replaces an earlier one: of 受領書1.htm and 受領書2.htm the
    // second remains.
    for (const QString &fileName : fileNames) {
        switch (kindOf(fileName)) {
        case DocumentKind::Receipt:
            m_receiptPath = pathInFolder(folder, fileName);
            break;
        case DocumentKind::Specification:
            m_specificationPath = pathInFolder(folder, fileName);
            break;
        case DocumentKind::NotImportable:
            break;
        }
    }
    return true;
}

// An empty path is what readDroppedFolder takes as "no such document" and turns into a warning.
void DocumentBatchReader::clearPaths()
{
    m_specificationPath.clear();
    m_receiptPath.clear();
}
