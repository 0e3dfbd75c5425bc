#include "common/gui/HelpWindow.h"

#include "common/Messages.h"
#include "common/UiServices.h"
#include "common/gui/WindowFit.h"

#include <QApplication>
#include <QFileInfo>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

void HelpWindow::open(const QString &path, const QString &section, QWidget *owner)
{
    if (!QFileInfo::exists(path)) {
        UiServices::messages().warn(QStringLiteral("ヘルプファイル「%1」が見つかりません。").arg(path));
        return;
    }
    // A window that a modal dialog blocks could not be read while the dialog waits.
    if (QWidget *dialog = QApplication::activeModalWidget())
        owner = dialog;
    auto *help = owner->findChild<HelpWindow *>(QString(), Qt::FindDirectChildrenOnly);
    if (!help)
        help = new HelpWindow(path, owner);
    if (!section.isEmpty())
        help->showSection(section);
    help->show();
    help->raise();
    help->activateWindow();
}

HelpWindow::HelpWindow(const QString &path, QWidget *owner)
    : QWidget(owner, Qt::Window)
    , m_path(path)
{
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(QStringLiteral("Harvelonヘルプ"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_browser = new QTextBrowser;
    m_browser->setObjectName(QStringLiteral("helpBrowser"));
    m_browser->setOpenExternalLinks(true);
    layout->addWidget(m_browser);
    showSection(QString());
    WindowFit::open(this, QSize(640, 720));
}

void HelpWindow::showSection(const QString &section)
{
    QUrl page = QUrl::fromLocalFile(m_path);
    if (!section.isEmpty())
        page.setFragment(section);
    m_browser->setSource(page);
}
