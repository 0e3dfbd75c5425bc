/*
 * Sets up a small modal dialog and puts the rows of the Selection it was given into a new order,
 * in place. The sort button runs sortSelection, which hands the typed field name and the chosen
 * direction to SortKey::apply; the cancel button rejects without touching the rows. A refused
 * field name keeps the dialog open for another try.
 */
#include "search/gui/frmSort.h"

#include "common/Messages.h"
#include "common/UiServices.h"
#include "common/gui/NamedControls.h"
#include "common/gui/WindowFit.h"
#include "data/RowSet.h"
#include "data/Schema.h"
#include "records/Selection.h"
#include "search/SortKey.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

// The selection is held by reference, so it must outlive the dialog. CustomizeWindowHint drops the
// default title bar hints, which leaves just the title and the close button.
frmSort::frmSort(Selection &selection, QWidget *parent, Purpose purpose)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_selection(selection)
{
    setObjectName(QStringLiteral("frmSort"));
    setModal(true);
    setWindowTitle(QStringLiteral("任意項目を対象に並べ替え"));

    auto *heading = new QLabel(QStringLiteral("並べ替え対象項目"));
    heading->setObjectName(QStringLiteral("Label1"));
    m_fieldBox = NamedControls::editableList(QStringLiteral("Combo1"), Schema::searchableFields());
    m_fieldBox->setEditText(purpose == Purpose::Report ? QStringLiteral("出願日") : QStringLiteral("出願ID"));
    m_ascending = new QRadioButton(QStringLiteral("昇順"));
    m_ascending->setObjectName(QStringLiteral("Option1"));
    // The two radio buttons end up under the same parent and so exclude each other, which is why
    // sortSelection reads m_descending alone.
    m_ascending->setChecked(true);
    m_descending = new QRadioButton(QStringLiteral("降順"));
    m_descending->setObjectName(QStringLiteral("Option2"));
    QPushButton *sortButton = NamedControls::button(QStringLiteral("OKButton"), QStringLiteral("並べ替え(&S)"));
    QPushButton *cancelButton = NamedControls::button(QStringLiteral("CancelButton"), QStringLiteral("ｷｬﾝｾﾙ(&C)"));
    // Enter in the field box sorts.
    sortButton->setDefault(true);

    auto *options = new QHBoxLayout;
    options->addWidget(m_ascending);
    options->addWidget(m_descending);
    options->addStretch(1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(sortButton);
    buttons->addWidget(cancelButton);
    // The layout belongs to the dialog and reparents the widgets made above without a parent, so
    // they are deleted with it.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 6, 8, 6);
    layout->setSpacing(4);
    layout->addWidget(heading);
    layout->addWidget(m_fieldBox);
    layout->addLayout(options);
    layout->addStretch(1);
    layout->addLayout(buttons);

    connect(sortButton, &QPushButton::clicked, this, &frmSort::sortSelection);
    connect(cancelButton, &QPushButton::clicked, this, &frmSort::reject);
    WindowFit::keep(this, 4200, 1900);
}

void frmSort::sortSelection()
{
    const QString entry = m_fieldBox->currentText();
    RowSet *rows = m_selection.rows();
    // Without rows there is nothing to sort: the call is skipped, no warning appears and the
    // dialog is accepted.
    if (rows && !SortKey::apply(*rows, entry, m_descending->isChecked())) {
        UiServices::messages().warn(
            QStringLiteral("「%1」は現在の対象に含まれない項目のため、並べ替えできません。").arg(entry));
        m_fieldBox->setFocus();
        return;
    }
    accept();
}
