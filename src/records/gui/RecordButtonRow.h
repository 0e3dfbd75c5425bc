#pragma once

#include "records/RecordWindowState.h"

#include <QFrame>
#include <QHash>

class QLabel;
class QPushButton;

// The button row of the main window on its rounded panel Shape1, whose colours show the
// mode: navigation, preview, add, delete, store, cancel and the edit switch, and in viewer
// mode the note Label30 where the editing buttons were.
class RecordButtonRow : public QFrame
{
    Q_OBJECT

public:
    explicit RecordButtonRow(QWidget *parent = nullptr);

    QPushButton *button(const QString &name) const { return m_buttons.value(name); }

    void showOffers(const RecordWindowState::Offers &offers);
    void setAdministrator(bool administrator);

private:
    QHash<QString, QPushButton *> m_buttons;
    QLabel *m_viewerNote = nullptr;
};
