#pragma once

#include "common/Pickers.h"

#include <memory>

class QFileDialog;

// The picker service of the running program: Qt file and folder dialogs.
class WidgetPickers : public Pickers
{
public:
    QString saveFile(const FileRequest &request) override;
    QString openFile(const FileRequest &request) override;
    QStringList openFiles(const FileRequest &request) override;
    QString folder(const QString &prompt, const QString &startFolder) override;

    // The dialog that folder() runs: the prompt, of several lines, stands whole above the
    // folders; the title names what is chosen.
    static std::unique_ptr<QFileDialog> folderDialog(const QString &prompt, const QString &startFolder);
};
