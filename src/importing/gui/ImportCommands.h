#pragma once

#include "importing/DocumentBatchReader.h"

#include <QStringList>
#include <functional>

class ImportTarget;
class ImportedRecord;

// The four ways filing documents come into a new record of the main window: one
// specification document, one receipt, every document of a folder, and files or folders
// dropped onto the window. The readers fill the record being added; storing or discarding it
// stays with the user.
class ImportCommands
{
public:
    explicit ImportCommands(ImportTarget &target);

    void importSpecification();
    void importReceipt();
    void importFolder();
    // paths: the dropped files and folders; empty when the dropped data is no list of files.
    void drop(const QStringList &paths, bool isFileList);

private:
    bool opening(const QString &title, bool isDrop);
    void apply(const ImportedRecord &record);
    // Reads into a new record for the current law kind and applies what was read.
    void readAndApply(const std::function<bool(ImportedRecord &, QString *)> &read);
    QString chooseFile(const QString &title, const QString &htmlFilter);

    ImportTarget &m_target;
    DocumentBatchReader m_reader;
};
