#pragma once

#include "app/DatabaseCommands.h"
#include "common/AppFolder.h"
#include "importing/ImportTarget.h"
#include "maintenance/gui/MaintenanceCommands.h"
#include "records/RecordCommands.h"
#include "records/RecordWindowState.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <memory>

class Allpre;
class QAction;
class ConnectionFrame;
class ProgressDialog;
class ImportCommands;
class RecordBinder;
class RecordButtonRow;
class RecordView;
class RowSet;
class SearchCommands;
class Selection;
class SubListCommands;
class SubLists;

// The main window: one application at a time from the current selection, with the menus,
// the toolbar and the connected-database frame. The logic lives in the core classes; this
// window reads its boxes, calls them and shows the results.
class MainApp : public QMainWindow, public ImportTarget
{
    Q_OBJECT

public:
    explicit MainApp(AppFolder folder, QWidget *parent = nullptr);
    ~MainApp() override;

    // Database start-up and the window's load steps. False when no database could be
    // connected; the window must then not be shown.
    bool startUp();

    // Closes for a logout or shutdown: nothing is asked; the record is stored when it passes
    // the store-time checks and discarded otherwise.
    void closeForShutdown();

signals:
    // The simple reports of the list window's three deadline lists.
    void deadlineReportsRequested();

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    // The window tests read the state behind the controls through it.
    friend struct MainAppProbe;
    using Move = RecordCommands::Move;

    // The searches' guard: while a deadline list is up, asks whether to release it ("検索制限")
    // and releases it on Yes. False when the user keeps the list (the search then stops).
    bool releaseDeadlineListToSearch();
    // The list window beside this one, made when first needed (and again after it was closed).
    Allpre &listWindow();

    void RecordAllreset();
    void Record1breset();
    void Record1freset();
    void recordset_setting();
    void Data_refresh();
    void Ext_chukan();
    void Ext_nenkin();
    // Empties the list window's deadline lists, brings its applications tab forward and lowers
    // deadline_list_active; the selection stays as it is.
    void Release_deadline_list();
    bool isLocked() const;
    QAction *action(const QString &name) const { return m_actions.value(name); }
    // Where a dropped date goes: refused while the box is locked.
    void dropDate(QWidget *box, const QString &text);

    // What the record commands say in this window, and what the window gives them.
    static RecordCommands::Words commandWords();
    RecordCommands::Window commandWindow();
    void connectCommands();
    // A bulk maintenance command over the selection, after the record is left.
    void maintain(MaintenanceCommands::Command command);
    void setLawKind(LawKind lawKind);
    void showSplash();
    void setConnectedCaption();
    void adoptDatabase(const RegisterLocation &location);
    // What the connection found is told to the user: another Harvelon on the database, files
    // that an interrupted compaction left beside it.
    void warnOfOtherUser();
    void createDatabase();
    void backupDatabase();
    void switchDatabase();
    // Shows what a database command left connected, and starts the first application of a new one.
    void follow(const DatabaseCommands::Outcome &outcome);
    // The help page at its top, or at the section of a window whose F1 asked for it.
    void showHelp(const QString &section);
    void showAbout();
    void writeSettings();

    void afterSelectionReplaced();
    void reportSelectionError(const QString &error);
    void warnUnreadApplications(const QString &error);
    void showCounts();
    void placeListWindow();
    // The rows of the selection found deleted by another desk, and the others.
    int goneCount() const;
    int shownCount() const;
    void countGoneRows();
    bool currentRowIsGone() const;
    QString boxText(const QString &column) const;
    void applyLawFromBox();
    void showState();
    void showMode();
    void changeMode();
    // A deadline list chose an application.
    void showApplication(qint64 identity);
    // False when the selection holds no application of the docket.
    bool showDocket(const QString &docket);
    // 期限の点検 chose a row: its application, or why it cannot be shown.
    void showCheckedDocket(const QString &docket);
    // "現在絞り込み中の期限の簡易レポートの一括作成（&S)": the three simple reports.
    void showDeadlineReports();
    void computeExaminationDeadline();

    // How long the splash stays up.
    static inline int s_splashMilliseconds = 1000;

    AppFolder m_folder;
    DatabaseCommands m_databaseCommands;
    RecordWindowState m_state;
    RecordCommands m_records;
    LawKind m_lawKind = LawKind::Undetermined;
    bool m_closingForShutdown = false;
    bool m_shownOnce = false;
    // The selection's rows found deleted elsewhere that the total already leaves out.
    int m_goneCounted = 0;
    QPointer<Allpre> m_allpre;

    std::unique_ptr<Selection> m_selection;
    std::unique_ptr<SearchCommands> m_searchCommands;
    std::unique_ptr<ImportCommands> m_imports;
    // Where long writes started from this window (a conversion, a server's backup) show their
    // progress.
    std::unique_ptr<ProgressDialog> m_progress;
    RecordBinder *m_binder = nullptr;
    RecordView *m_view = nullptr;
    SubLists *m_subLists = nullptr;
    std::unique_ptr<SubListCommands> m_subListCommands;
    ConnectionFrame *m_connectionFrame = nullptr;
    RecordButtonRow *m_buttons = nullptr;
    QHash<QString, QAction *> m_actions;

    // ---- import target
    bool narrowingInEffect() const override;
    bool viewerMode() const override;
    bool addingRecord() const override;
    void startAdding() override;
    LawKind currentLawKind() const override;
    void setColumnText(const QString &column, const QString &text) override;
    void applyLawKind(LawKind lawKind) override;
    void offerExaminationDeadline() override;
};
