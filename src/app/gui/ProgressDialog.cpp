#include "app/gui/ProgressDialog.h"

#include <QCoreApplication>
#include <QProgressDialog>

namespace {
// In steps of a thousandth, set at most every 20 ms.
const int kSteps = 1000;
const int kEveryMs = 20;
} // namespace

ProgressDialog::ProgressDialog(QWidget *parent)
    : m_parent(parent)
{
}

ProgressDialog::~ProgressDialog() = default;

std::unique_ptr<QProgressDialog> ProgressDialog::make(const QString &text, const QString &title, QWidget *parent)
{
    auto dialog = std::make_unique<QProgressDialog>(text, QStringLiteral("中止"), 0, kSteps, parent);
    dialog->setObjectName(QStringLiteral("ConversionProgress"));
    dialog->setWindowTitle(title);
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->setMinimumDuration(0);
    dialog->setAutoClose(false);
    dialog->setAutoReset(false);
    return dialog;
}

void ProgressDialog::begin(const QString &text, const QString &title)
{
    m_dialog = make(text, title, m_parent);
    m_dialog->setValue(0);
    m_sinceShown.start();
}

bool ProgressDialog::step(qint64 done, qint64 total)
{
    if (!m_dialog)
        return true;
    if (m_sinceShown.elapsed() >= kEveryMs) {
        if (total > 0) {
            m_dialog->setValue(int(std::min<qint64>(done, total) * kSteps / total));
        } else {
            // A work whose end is not known in advance (a server's dump) shows a busy bar, whose
            // value never changes: the dialog lets events run only as its value changes, so they
            // are let run here.
            m_dialog->setRange(0, 0);
            m_dialog->show();
            QCoreApplication::processEvents();
        }
        m_sinceShown.restart();
    }
    return !m_dialog->wasCanceled();
}

void ProgressDialog::end()
{
    m_dialog.reset();
}
