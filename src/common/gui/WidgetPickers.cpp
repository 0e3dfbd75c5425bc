#include "common/gui/WidgetPickers.h"

#include <QApplication>
#include <QFileDialog>
#include <QGridLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTreeView>

#include <algorithm>

namespace {

QFileDialog *makeDialog(const Pickers::FileRequest &request)
{
    auto *dialog = new QFileDialog(QApplication::activeWindow(), request.title, request.presetPath);
    dialog->setNameFilters(request.filters);
    if (request.preselectedFilter >= 0 && request.preselectedFilter < request.filters.size())
        dialog->selectNameFilter(request.filters.at(request.preselectedFilter));
    // Qt's own dialog opens so narrow that sizes and dates of the files are cut off.
    const QScreen *screen = dialog->parentWidget() ? dialog->parentWidget()->screen() : QGuiApplication::primaryScreen();
    const QRect room = screen->availableGeometry();
    dialog->resize(std::min(900, room.width() * 9 / 10), std::min(560, room.height() * 8 / 10));
    if (auto *files = dialog->findChild<QTreeView *>(QStringLiteral("treeView")))
        files->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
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
    // A register on a server has no file to pick: a button beside the files takes its address.
    QString address;
    if (request.acceptsAddress) {
        dialog->setOption(QFileDialog::DontUseNativeDialog);
        auto *server = new QPushButton(QStringLiteral("サーバーのデータベース..."), dialog.get());
        server->setObjectName(QStringLiteral("serverAddress"));
        QObject::connect(server, &QPushButton::clicked, dialog.get(), [&address, &dialog] {
            QInputDialog ask(dialog.get());
            ask.setWindowTitle(QStringLiteral("サーバーのデータベース"));
            ask.setLabelText(QStringLiteral("アドレス (postgresql://ユーザー@サーバー:ポート/データベース名):"));
            ask.setTextValue(QStringLiteral("postgresql://"));
            // An address with a socket folder and options runs long; it should be seen whole.
            ask.resize(std::max(ask.sizeHint().width(), dialog->width() * 9 / 10), ask.sizeHint().height());
            if (ask.exec() != QDialog::Accepted)
                return;
            const QString typed = ask.textValue().trimmed();
            if (typed.isEmpty())
                return;
            address = typed;
            dialog->QDialog::done(QDialog::Accepted);
        });
        if (auto *grid = qobject_cast<QGridLayout *>(dialog->layout()))
            grid->addWidget(server, grid->rowCount(), 0, 1, -1, Qt::AlignLeft);
    }
    if (dialog->exec() != QDialog::Accepted)
        return {};
    if (!address.isEmpty())
        return {address};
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

std::unique_ptr<QFileDialog> WidgetPickers::folderDialog(const QString &prompt, const QString &startFolder)
{
    auto dialog = std::make_unique<QFileDialog>(QApplication::activeWindow(), QStringLiteral("フォルダの選択"), startFolder);
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly);
    // The prompt goes into the dialog's own grid, which only the toolkit's dialog has.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    auto *text = new QLabel(QString(prompt).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    text->setObjectName(QStringLiteral("prompt"));
    text->setWordWrap(true);
    if (auto *grid = qobject_cast<QGridLayout *>(dialog->layout())) {
        // Everything moves one row down; the prompt takes the first row.
        QList<std::tuple<QLayoutItem *, int, int, int, int>> items;
        while (grid->count() > 0) {
            int row = 0, column = 0, rows = 0, columns = 0;
            grid->getItemPosition(0, &row, &column, &rows, &columns);
            items.append({grid->takeAt(0), row, column, rows, columns});
        }
        grid->addWidget(text, 0, 0, 1, -1);
        for (const auto &[item, row, column, rows, columns] : items)
            grid->addItem(item, row + 1, column, rows, columns);
    }
    return dialog;
}

QString WidgetPickers::folder(const QString &prompt, const QString &startFolder)
{
    const std::unique_ptr<QFileDialog> dialog = folderDialog(prompt, startFolder);
    if (dialog->exec() != QDialog::Accepted)
        return {};
    return dialog->selectedFiles().value(0);
}
