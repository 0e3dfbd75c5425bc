#include "common/gui/FileDialogFrame.h"

#include <QFileDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

FileDialogFrame::FileDialogFrame(const QString &title, const QString &prompt, const QString &startFolder, QWidget *parent)
    : QDialog(parent), m_files(new QFileDialog(this, title, startFolder)), m_below(new QHBoxLayout)
{
    setObjectName(QStringLiteral("FileDialogFrame"));
    setWindowTitle(title);
    setSizeGripEnabled(true);
    // Only the toolkit's own dialog, not the desktop's, can stand inside another window.
    m_files->setOption(QFileDialog::DontUseNativeDialog);
    m_files->setWindowFlags(Qt::Widget);
    m_files->setSizeGripEnabled(false);
    connect(m_files, &QDialog::finished, this, &QDialog::done);

    // The file dialog keeps its own margins, as when it stands alone; what is ours lines up
    // with its controls.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    const int left = style()->pixelMetric(QStyle::PM_LayoutLeftMargin);
    const int right = style()->pixelMetric(QStyle::PM_LayoutRightMargin);
    if (!prompt.isEmpty()) {
        auto *text = new QLabel(QString(prompt).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        text->setObjectName(QStringLiteral("prompt"));
        text->setWordWrap(true);
        text->setContentsMargins(left, style()->pixelMetric(QStyle::PM_LayoutTopMargin), right, 0);
        layout->addWidget(text);
    }
    layout->addWidget(m_files, 1);
    m_below->setContentsMargins(left, 0, right, style()->pixelMetric(QStyle::PM_LayoutBottomMargin));
    m_below->addStretch();
    layout->addLayout(m_below);
    setFocusProxy(m_files);

    // The toolkit's dialog opens so narrow that sizes and dates of the files are cut off.
    const QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    const QRect room = screen->availableGeometry();
    resize(std::min(900, room.width() * 9 / 10), std::min(560, room.height() * 8 / 10));
}

void FileDialogFrame::addBelow(QWidget *control)
{
    m_below->insertWidget(m_below->count() - 1, control);
}

void FileDialogFrame::acceptOther(const QString &answer)
{
    m_other = answer;
    accept();
}

QStringList FileDialogFrame::answer() const
{
    if (!m_other.isEmpty())
        return {m_other};
    return m_files->selectedFiles();
}
