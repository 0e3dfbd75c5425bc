#pragma once

#include "common/ProgressView.h"

#include <QElapsedTimer>

#include <memory>

class QProgressDialog;
class QWidget;

// A long write's progress in a modal dialog with 中止: the program keeps answering while it
// runs (the dialog lets events run as it is set), and the button stops it.
class ProgressDialog final : public ProgressView
{
public:
    explicit ProgressDialog(QWidget *parent);
    ~ProgressDialog() override;

    void begin(const QString &text, const QString &title) override;
    bool step(qint64 done, qint64 total) override;
    void end() override;

    // The dialog as begin() shows it.
    static std::unique_ptr<QProgressDialog> make(const QString &text, const QString &title, QWidget *parent);

private:
    QWidget *m_parent;
    std::unique_ptr<QProgressDialog> m_dialog;
    QElapsedTimer m_sinceShown;
};
