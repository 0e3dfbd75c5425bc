#pragma once

#include <QString>
#include <QStringList>

class QAbstractScrollArea;
class QCalendarWidget;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPoint;
class QPushButton;
class QWidget;

// Controls of the windows, made with the names by which the rest of the system and the tests
// find them, and with the rules that every window keeps:
// - buttons never act as a default button: Enter in a box stores nothing;
// - a box takes no dropped text: a drag would otherwise insert into whatever box it ends over
//   (the date boxes of the main window take the calendar's date by a rule of their own);
// - an editable list never completes what is typed from its items: "2" stays 2, not 20.
// Every box and editable list of the program is made here.
class NamedControls
{
public:
    // A box that shows and edits a column is named "txt" followed by the column (txt出願日),
    // in the record windows and the entry dialogs alike.
    static QString boxName(const QString &column);
    // The column of a box named so; empty for any other control.
    static QString columnOf(const QWidget *box);

    static QPushButton *button(const QString &name, const QString &caption);
    static QLineEdit *box(const QString &name);
    // A box of several lines, at least heightTwips high and never lower than `lines` lines of
    // its font.
    static QPlainTextEdit *multiLineBox(const QString &name, int heightTwips, int lines);
    // An editable list that starts empty; typing never adds to the list.
    static QComboBox *editableList(const QString &name, const QStringList &items);
    // A month calendar in Japanese over the years every date text of the system can hold.
    static QCalendarWidget *calendar(const QString &name);

    // A box that the toolkit makes by itself (a grid's cell editor, the box inside a spin box)
    // keeps the same rule: no dropped text.
    static void refuseDroppedText(QWidget *control);
    // Whether the point of window lies over a box or a list, where dropped text has no place.
    static bool boxAt(const QWidget *window, const QPoint &point);

    // Fixes a multi-line box's height: the twips height, or more where `lines` lines of its
    // font need more.
    static void holdLines(QAbstractScrollArea *box, int heightTwips, int lines);
    // Keeps room in the label for the widest of texts it will show, so that the window is
    // sized for them before they appear.
    static void reserveWidth(QLabel *label, const QStringList &texts);
};
