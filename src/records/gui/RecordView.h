#pragma once

#include "records/gui/EditStateLabel.h"

#include <QHash>
#include <QList>
#include <QWidget>
#include <optional>

class QAbstractItemModel;
class QFrame;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableView;
class QGroupBox;
class LawLayout;

// The record form of the main window: the labelled record boxes of the upper area, the status
// row and the four tabs with the sub-list grids. It shows what the main window gives it (the
// labels of a law, the edit state, the grids' rows, unlocked or not) and says what the user asked
// for (an entry dialog, the removal of a grid's row); the main window runs the commands.
class RecordView : public QWidget
{
    Q_OBJECT

public:
    explicit RecordView(QWidget *parent = nullptr);

    // The record boxes in the window's order of controls.
    const QList<QWidget *> &boxes() const { return m_boxes; }
    QWidget *box(const QString &column) const;

    enum class SubList { Intermediate, Annuities };
    // The models the sub-lists' grids show, given once.
    void setSubListModels(QAbstractItemModel *intermediate, QAbstractItemModel *annuities);
    // A sub-list's grid after its rows were read again: its columns as wide as widthsTwips
    // (0: hidden), with currentRow selected (-1: none).
    void showSubList(SubList list, const QList<int> &widthsTwips, int currentRow);
    // While editable the grids take typing, and Del asks for the removal of a grid's current row.
    void setSubListsEditable(bool editable);

    void applyLaw(const LawLayout &layout);
    void showEditState(bool editing);
    void applyForm(const QString &form);
    void showStatus(const QString &text, std::optional<quint32> mark);
    // The filing date the examination deadline is counted from, and the rule it was counted by
    // (empty until it is counted again).
    void showFilingDate(const QString &filing);
    void showExaminationRule(const QString &rule);
    // Which of the tabs' commands the record's state offers.
    void offerCommands(bool examinationDeadline, bool entryDialogs);
    void offerExaminationDeadline();
    void showNextIntermediate(const QString &deadline, const QString &content);
    void showNextAnnuityDue(const QString &dueDate);

    // The nine boxes that take a dragged date.
    static const QStringList &dateDropColumns();

signals:
    // The text of the box 四法 changed: the window lays the record out for the law it names.
    void lawTextChanged(const QString &text);
    void examinationDeadlineRequested();
    void calendarRequested();
    void intermediateEntryRequested();
    void annuityPaymentRequested();
    void subListRowRemovalRequested(RecordView::SubList list, int row);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *makeBox(const QString &column, bool multiLine = false);
    QLabel *makeCaption(int index, const QString &text);
    struct Field
    {
        int index = 0;      // member of lblFieldLabel
        QString column;     // empty: a free cell
        QString caption = QString(); // null: the column name
    };
    void addRow(QGridLayout *grid, int row, int col, int index, const QString &column, const QString &caption);
    // Fields laid out row by row, perRow in a row, each with its colour square and caption.
    QGridLayout *fieldGrid(const QList<Field> &fields, int perRow, QWidget *parent = nullptr);
    QWidget *buildUpperArea();
    QWidget *buildStatusRow();
    QWidget *buildApplicationTab();
    QWidget *buildExaminationTab();
    QWidget *buildIntermediateTab();
    QWidget *buildAnnuityTab();
    QTableView *makeGrid(const QString &name);
    QTableView *gridOf(SubList list) const;

    QList<QWidget *> m_boxes;
    // The single-line boxes by column, for the view's own use of their text.
    QHash<QString, QLineEdit *> m_lines;
    QHash<int, QLabel *> m_fieldLabels;
    QLabel *m_statusLine = nullptr;
    QLabel *m_statusMark = nullptr;
    QTabWidget *m_tabs = nullptr;
    QTableView *m_intermediateGrid = nullptr;
    QTableView *m_annuityGrid = nullptr;
    bool m_subListsEditable = false;
    QPushButton *m_deadlineButton = nullptr;
    QPushButton *m_calendarButton = nullptr;
    QPushButton *m_addIntermediate = nullptr;
    QPushButton *m_addAnnuity = nullptr;
    QLabel *m_filingDateLabel = nullptr;
    QLabel *m_examinationRule = nullptr;
    QLabel *m_filingDateCaption = nullptr;
    QLabel *m_nextDeadline = nullptr;
    QLabel *m_nextContent = nullptr;
    QLabel *m_nextDue = nullptr;
    EditStateLabel *m_editState = nullptr;
    QGroupBox *m_deadlineNote = nullptr; // Frame6
    QFrame *m_cover = nullptr;           // hidepic
    QWidget *m_lawRows = nullptr;
};
