#pragma once

#include <QString>
#include <QStringList>

class QComboBox;
class QLineEdit;
class QPushButton;

// Controls of the entry windows, made with the names by which the rest of the system and the
// tests find them. Buttons never act as a default button: Enter in a box stores nothing.
class NamedControls
{
public:
    static QPushButton *button(const QString &name, const QString &caption);
    static QLineEdit *box(const QString &name);
    // An editable list that starts empty; typing never adds to the list.
    static QComboBox *editableList(const QString &name, const QStringList &items);
};
