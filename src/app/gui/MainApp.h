#pragma once

#include "app/AppFolder.h"

#include <QHash>
#include <QMainWindow>
#include <memory>

class QAction;
class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
class QTextEdit;
class QToolBar;
class QTableView;
class RecordBinder;
class RecordView;
class RowSet;
class RowSetTableModel;
class Selection;
class ImportCommands;

// The main window: one application at a time from the current selection, with the menus,
// the toolbar and the connected-database frame.
class MainApp : public QMainWindow
{
    Q_OBJECT

public:
    explicit MainApp(AppFolder folder, QWidget *parent = nullptr);
    ~MainApp() override;

    // Database start-up and the window's load steps. False when no database could be
    // connected; the window must then not be shown.
    bool startUp();

    // Public operations shared with the other windows.
    void RecordAllreset();
    void Record1breset();
    void Record1freset();
    void recordset_setting();
    void Data_refresh();
    void Ext_chukan();
    void Ext_nenkin();

    Selection &selection() const { return *m_selection; }
    RecordBinder &binder() const { return *m_binder; }
    RecordView &view() const { return *m_view; }
    QString databasePath() const { return m_databasePath; }
    int modeFlag() const { return m_modeFlag; }
    int lawKind() const { return m_lawKind; }
    bool isAdding() const { return m_adding; }
    bool isLocked() const { return m_editLock != 0; }
    qint64 currentAnnuityKey() const { return m_currentAnnuityKey; }
    QAction *action(const QString &name) const { return m_actions.value(name); }

    // The add command (cmdAdd), also run by the import commands.
    void addApplication() { addRecord(); }

    // Where a dropped date goes: refused while the box is locked.
    void dropDate(QWidget *box, const QString &text);

    // How long the splash stays up; tests shorten it.
    static void setSplashMilliseconds(int milliseconds);

protected:
    void closeEvent(QCloseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // frame
    void buildMenus();
    void buildToolbar();
    QWidget *buildConnectionFrame();
    QWidget *buildButtonRow();
    QAction *addAction(QMenu *menu, const QString &name, const QString &caption, const QKeySequence &shortcut = {});
    void showSplash();
    void setConnectedCaption();
    void adoptDatabase(const QString &path);
    void createDatabase();
    void backupDatabase();
    void switchDatabase();
    void showHelp();
    void showAbout();
    void writeSettings();

    // selection and records
    void afterSelectionReplaced();
    void reportSelectionError(const QString &error);
    void showCounts();
    void setTempSql(const QString &text);
    void applyLawFromBox();
    void editSwitch();
    void changeMode();
    void navigate(int how);
    void addRecord();
    void storeRecord();
    void cancelRecord();
    void deleteRecord();
    void computeExaminationDeadline();
    bool requireDocketNumber();
    void addIntermediateEntry();
    void addAnnuityPayment();
    void clipboardCommand(int which);
    void printPage();
    void setRecordButtonsForBrowsing(bool browsing);
    void openSubList(std::unique_ptr<RowSet> &rows, RowSetTableModel *model, QTableView *grid,
                     const QString &statement, const QString &table);
    bool deleteGridRow(QTableView *grid);

    AppFolder m_folder;
    QString m_databasePath;
    int m_modeFlag = 0;
    int m_editLock = 0;
    bool m_adding = false;
    int m_lawKind = 0;
    qint64 m_currentAnnuityKey = 0;

    std::unique_ptr<Selection> m_selection;
    std::unique_ptr<ImportCommands> m_imports;
    std::unique_ptr<RowSet> m_intermediate;
    std::unique_ptr<RowSet> m_annuities;
    RowSetTableModel *m_intermediateModel = nullptr;
    RowSetTableModel *m_annuityModel = nullptr;
    RecordBinder *m_binder = nullptr;
    RecordView *m_view = nullptr;

    QHash<QString, QAction *> m_actions;
    QToolBar *m_toolbar = nullptr;
    QGroupBox *m_connectionFrame = nullptr; // Frame2
    QTextEdit *m_tempSql = nullptr;
    QLabel *m_matchCount = nullptr;  // Label3
    QLabel *m_totalCount = nullptr;  // Label8
    QLabel *m_editState = nullptr;   // Label10
    QLabel *m_viewerNote = nullptr;  // Label30
    QFrame *m_modePanel = nullptr;   // Shape1
    QHash<QString, QPushButton *> m_buttons;
};
