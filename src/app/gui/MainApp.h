#pragma once

#include "app/AppFolder.h"

#include <QHash>
#include <QMainWindow>
#include <memory>

class QAction;
class ConnectionFrame;
class ImportCommands;
class RecordBinder;
class RecordButtonRow;
class RecordView;
class Selection;
class SubLists;

// The main window: one application at a time from the current selection, with the menus,
// the toolbar and the connected-database frame. The logic lives in the core classes; this
// window reads its boxes, calls them and shows the results.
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
    // The add command (cmdAdd), also run by the import commands.
    void addApplication();

    Selection &selection() const { return *m_selection; }
    RecordBinder &binder() const { return *m_binder; }
    RecordView &view() const { return *m_view; }
    QString databasePath() const { return m_databasePath; }
    int modeFlag() const { return m_modeFlag; }
    int lawKind() const { return m_lawKind; }
    // The specification reader decides the law kind of a document itself.
    void setLawKind(int lawKind);
    bool isAdding() const { return m_adding; }
    bool isLocked() const { return m_editLock != 0; }
    qint64 currentAnnuityKey() const;
    QAction *action(const QString &name) const { return m_actions.value(name); }

    // Where a dropped date goes: refused while the box is locked.
    void dropDate(QWidget *box, const QString &text);

    // How long the splash stays up; tests shorten it.
    static void setSplashMilliseconds(int milliseconds);

protected:
    void closeEvent(QCloseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class Move { First, Previous, Next, Last };

    void connectCommands();
    void showSplash();
    void setConnectedCaption();
    void adoptDatabase(const QString &path);
    void createDatabase();
    void backupDatabase();
    void switchDatabase();
    void showHelp();
    void showAbout();
    void writeSettings();

    void leaveUnstoredAdd();
    void afterSelectionReplaced();
    void reportSelectionError(const QString &error);
    void showCounts();
    QString boxText(const QString &column) const;
    void applyLawFromBox();
    void setBrowsingButtons(bool browsing);
    void editSwitch();
    void changeMode();
    void navigate(Move move);
    void storeRecord();
    void cancelRecord();
    void deleteRecord();
    void computeExaminationDeadline();
    bool requireDocketNumber();
    void addIntermediateEntry();
    void addAnnuityPayment();
    enum class Clipboard { Undo, Cut, Copy, Paste };
    void clipboardCommand(Clipboard command);
    void printPage();

    AppFolder m_folder;
    QString m_databasePath;
    int m_modeFlag = 0;
    int m_editLock = 0;
    bool m_adding = false;
    int m_lawKind = 0;

    std::unique_ptr<Selection> m_selection;
    std::unique_ptr<ImportCommands> m_imports;
    RecordBinder *m_binder = nullptr;
    RecordView *m_view = nullptr;
    SubLists *m_subLists = nullptr;
    ConnectionFrame *m_connectionFrame = nullptr;
    RecordButtonRow *m_buttons = nullptr;
    QHash<QString, QAction *> m_actions;
};
