#include "common/gui/WidgetPickers.h"

#include "common/gui/FileDialogFrame.h"
#include "common/gui/ServerAddressDialog.h"

#include <QApplication>
#include <QFileDialog>
#include <QPushButton>
#include <QScreen>

#include <algorithm>

namespace {

void prepare(QFileDialog &dialog, const Pickers::FileRequest &request, QFileDialog::AcceptMode mode, QFileDialog::FileMode fileMode)
{
    dialog.setNameFilters(request.filters);
    if (request.preselectedFilter >= 0 && request.preselectedFilter < request.filters.size())
        dialog.selectNameFilter(request.filters.at(request.preselectedFilter));
    dialog.setAcceptMode(mode);
    dialog.setFileMode(fileMode);
    if (mode == QFileDialog::AcceptOpen)
        dialog.setOption(QFileDialog::ReadOnly, false);
    if (mode == QFileDialog::AcceptSave && !request.presetPath.isEmpty())
        dialog.selectFile(request.presetPath);
}

QStringList run(const Pickers::FileRequest &request, QFileDialog::AcceptMode mode, QFileDialog::FileMode fileMode)
{
    if (request.acceptsAddress) {
        const std::unique_ptr<FileDialogFrame> frame = WidgetPickers::registerDialog(request, mode, fileMode);
        if (frame->exec() != QDialog::Accepted)
            return {};
        return frame->answer();
    }
    QFileDialog dialog(QApplication::activeWindow(), request.title, request.presetPath);
    prepare(dialog, request, mode, fileMode);
    // The toolkit's dialog opens so narrow that sizes and dates of the files are cut off.
    const QScreen *screen = dialog.parentWidget() ? dialog.parentWidget()->screen() : QGuiApplication::primaryScreen();
    const QRect room = screen->availableGeometry();
    dialog.resize(std::min(900, room.width() * 9 / 10), std::min(560, room.height() * 8 / 10));
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles();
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

std::unique_ptr<FileDialogFrame> WidgetPickers::registerDialog(const FileRequest &request, QFileDialog::AcceptMode mode,
                                                               QFileDialog::FileMode fileMode)
{
    auto frame = std::make_unique<FileDialogFrame>(request.title, QString(), request.presetPath, QApplication::activeWindow());
    prepare(frame->files(), request, mode, fileMode);
    // A register on a server has no file to pick: a button below the files takes its address.
    auto *server = new QPushButton(QStringLiteral("サーバーのデータベース..."));
    server->setObjectName(QStringLiteral("serverAddress"));
    FileDialogFrame *window = frame.get();
    QObject::connect(server, &QPushButton::clicked, window, [window] {
        ServerAddressDialog ask(window);
        if (ask.exec() == QDialog::Accepted && !ask.address().isEmpty())
            window->acceptOther(ask.address());
    });
    frame->addBelow(server);
    return frame;
}

std::unique_ptr<FileDialogFrame> WidgetPickers::folderDialog(const QString &prompt, const QString &startFolder)
{
    auto frame = std::make_unique<FileDialogFrame>(QStringLiteral("フォルダの選択"), prompt, startFolder, QApplication::activeWindow());
    frame->files().setFileMode(QFileDialog::Directory);
    frame->files().setOption(QFileDialog::ShowDirsOnly);
    return frame;
}

QString WidgetPickers::folder(const QString &prompt, const QString &startFolder)
{
    const std::unique_ptr<FileDialogFrame> dialog = folderDialog(prompt, startFolder);
    if (dialog->exec() != QDialog::Accepted)
        return {};
    return dialog->answer().value(0);
}
