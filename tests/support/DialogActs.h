#pragma once

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QList>
#include <QStringList>
#include <functional>

// Answers the modal dialogs that come up one after another while a command runs, each with the
// next act as soon as it is shown; a dialog that its act leaves open is closed by its close box.
// Dialogs beyond the acts are left to the command. Records each answered dialog's title and name.
class DialogActs : public QObject
{
public:
    using Act = std::function<void(QDialog &)>;

    explicit DialogActs(QList<Act> acts)
        : m_acts(std::move(acts))
    {
        QApplication::instance()->installEventFilter(this);
    }

    // Closes each dialog as it comes, up to count of them.
    static QList<Act> closeEach(int count) { return QList<Act>(count, [](QDialog &) {}); }

    const QStringList &titles() const { return m_titles; }
    const QStringList &names() const { return m_names; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *dialog = qobject_cast<QDialog *>(watched);
        if (event->type() != QEvent::Show || !dialog || dialog->windowModality() == Qt::NonModal || m_acts.isEmpty())
            return false;
        m_titles.append(dialog->windowTitle());
        m_names.append(dialog->objectName());
        // The dialog's own event loop runs the act, once the dialog is up.
        QMetaObject::invokeMethod(dialog, [dialog, act = m_acts.takeFirst()] {
            act(*dialog);
            if (dialog->isVisible())
                dialog->close();
        }, Qt::QueuedConnection);
        return false;
    }

private:
    QList<Act> m_acts;
    QStringList m_titles;
    QStringList m_names;
};
