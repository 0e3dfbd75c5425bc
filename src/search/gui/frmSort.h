#pragma once

#include <QDialog>

class QComboBox;
class QRadioButton;
class Selection;

// 任意項目を対象に並べ替え: puts the current selection into the order of one field, ascending
// or descending. The rows are sorted where they are; an entry whose column the selection does
// not carry is refused and the dialog stays open. Accepted once the selection is sorted.
class frmSort : public QDialog
{
    Q_OBJECT

public:
    // A report orders its applications by filing date unless told otherwise; browsing by number.
    enum class Purpose { Browsing, Report };
    explicit frmSort(Selection &selection, QWidget *parent = nullptr, Purpose purpose = Purpose::Browsing);

private:
    void sortSelection();

    Selection &m_selection;
    QComboBox *m_fieldBox = nullptr;
    QRadioButton *m_ascending = nullptr;
    QRadioButton *m_descending = nullptr;
};
