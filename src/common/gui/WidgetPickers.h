#pragma once

#include "common/Pickers.h"

#include <QFileDialog>

#include <memory>

class FileDialogFrame;

// The picker service of the running program: the toolkit's file and folder dialogs, inside a
// window of ours where a prompt or a server's address is wanted besides them.
class WidgetPickers : public Pickers
{
public:
    QString saveFile(const FileRequest &request) override;
    QString openFile(const FileRequest &request) override;
    QStringList openFiles(const FileRequest &request) override;
    QString folder(const QString &prompt, const QString &startFolder) override;

    // The dialog of a register: the files, and below them サーバーのデータベース..., which asks
    // for the address of a database on a server instead.
    static std::unique_ptr<FileDialogFrame> registerDialog(const FileRequest &request, QFileDialog::AcceptMode mode,
                                                           QFileDialog::FileMode fileMode);
    // The dialog that folder() runs: the prompt, of several lines, stands whole above the
    // folders; the title names what is chosen.
    static std::unique_ptr<FileDialogFrame> folderDialog(const QString &prompt, const QString &startFolder);
};
