#pragma once

#include "records/RecordWindowState.h"

class RecordCommands;

#include <QFrame>
#include <QHash>

class QLabel;
class QPushButton;

// The button row of a record window. In the main window it stands on the rounded panel Shape1,
// whose colours show the mode: navigation, preview, add, delete, store, cancel and the edit
// switch, and in viewer mode the note Label30 where the editing buttons were. The customer
// window has the same buttons without the preview, and tips only on add and delete.
class RecordButtonRow : public QFrame
{
    Q_OBJECT

public:
    enum class Window { Applications, Customers };

    explicit RecordButtonRow(Window window = Window::Applications, QWidget *parent = nullptr);

    QPushButton *button(const QString &name) const { return m_buttons.value(name); }
    // The navigation and editing buttons run commands.
    void drive(RecordCommands &commands);

    void showOffers(const RecordWindowState::Offers &offers);
    // The main window's mode; the customer window has none.
    void setAdministrator(bool administrator);

private:
    QHash<QString, QPushButton *> m_buttons;
    QLabel *m_viewerNote = nullptr;
};
