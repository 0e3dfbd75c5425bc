#pragma once

#include "records/RecordCommands.h"
#include "records/RecordWindowState.h"

#include <QWidget>
#include <memory>

class EditStateLabel;
class QTableView;
class RecordBinder;
class RecordButtonRow;
class RowSet;
class RowSetTableModel;

// 顧客情報: the office's customers, one at a time in the bound boxes and all of them in the grid
// DataGrid1 below, with the buttons of a record window. A modeless companion of the main window
// that reads the customer table afresh each time it opens. Leaving a customer (another row, the
// window closed) stores its changes, as the main window does with an application.
class MainCus : public QWidget
{
    Q_OBJECT

public:
    // The window reads the customers when it is made; ready() tells whether it could.
    explicit MainCus(QWidget *parent = nullptr);
    ~MainCus() override;

    bool ready() const { return m_rows != nullptr; }

    // Shows the customer window of owner: the open one is brought forward, else a new one
    // reads the customer table. It deletes itself when closed. Null when the table could not
    // be read (the reason was shown).
    static MainCus *open(QWidget *owner);
    // Closes the customer window of owner before its database changes or the program ends,
    // storing what was changed; false when the store was refused and the window stays open.
    static bool closeFor(QWidget *owner);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QWidget *buildFields();
    QWidget *buildLegend();
    void buildGrid();

    // What the record commands say in this window, and what the window gives them.
    static RecordCommands::Words commandWords();
    RecordCommands::Window commandWindow();
    void showState();
    void showCurrentRow();

    RecordWindowState m_state;
    std::unique_ptr<RowSet> m_rows;
    RecordCommands m_records;
    RecordBinder *m_binder = nullptr;
    RecordButtonRow *m_buttons = nullptr;
    EditStateLabel *m_editState = nullptr;
    QTableView *m_grid = nullptr;
    RowSetTableModel *m_model = nullptr;
    bool m_followingRows = false;
};
