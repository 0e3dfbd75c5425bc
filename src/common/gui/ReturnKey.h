#pragma once

#include <QObject>
#include <functional>

class QWidget;

// Enter (either key) in a control runs a command: a button outside a dialog, or a box whose
// value the command uses, does nothing with the key by itself.
class ReturnKey : public QObject
{
    Q_OBJECT

public:
    // For as long as control lives.
    static void runs(QWidget *control, std::function<void()> command);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    ReturnKey(QWidget *control, std::function<void()> command);

    std::function<void()> m_command;
};
