#include "common/gui/WidgetPickers.h"

#include <QApplication>
#include <QFileDialog>

namespace {

QFileDialog *makeDialog(const Pickers::FileRequest &request)
{
    auto *dialog = new QFileDialog(QApplication::activeWindow(), request.title, request.presetPath);
    dialog->setNameFilters(request.filters);
    if (request.preselectedFilter >= 0 && request.preselectedFilter < request.filters.size())
        dialog->selectNameFilter(request.filters.at(request.preselectedFilter));
    return dialog;
}

QStringList run(const Pickers::FileRequest &request, QFileDialog::AcceptMode mode, QFileDialog::FileMode fileMode)
{
    std::unique_ptr<QFileDialog> dialog(makeDialog(request));
    dialog->setAcceptMode(mode);
    dialog->setFileMode(fileMode);
    if (mode == QFileDialog::AcceptOpen)
        dialog->setOption(QFileDialog::ReadOnly, false);
    if (mode == QFileDialog::AcceptSave && !request.presetPath.isEmpty())
        dialog->selectFile(request.presetPath);
    if (dialog->exec() != QDialog::Accepted)
        return {};
    return dialog->selectedFiles();
}

} // namespace

QString WidgetPickers::saveFile(const FileRequest &request)
{
    return run(request, QFileDialog::AcceptSave, QFileDialog::AnyFile).value(0);
}

QString WidgetPickers::openFile(const FileRequest &request)
{
    return run(request, QFileDialog::AcceptOpen, QFileDialog::ExistingFile).value(0);
}

QStringList WidgetPickers::openFiles(const FileRequest &request)
{
    return run(request, QFileDialog::AcceptOpen, QFileDialog::ExistingFiles);
}

QString WidgetPickers::folder(const QString &prompt, const QString &startFolder)
{
    return QFileDialog::getExistingDirectory(QApplication::activeWindow(), prompt, startFolder);
}
