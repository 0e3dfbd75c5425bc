#pragma once

#include <QWidget>

class AnnuityForecastTab;
class DeadlineTab;
class QAction;
class QTabWidget;
class QTableView;
class RowSetTableModel;
class Selection;

// The list window beside the main window: the applications of the current selection as a
// table, the deadline search with its three lists, and the annuities forecast (年金の予定). Choosing a row here asks the main
// window to show that application; the main window decides whether its record may be left.
class Allpre : public QWidget
{
    Q_OBJECT

public:
    explicit Allpre(Selection &selection, QWidget *parent = nullptr);
    ~Allpre() override;

    enum class View { All, Docket };
    // "出願一覧を表示(&A)" and "全期限一覧を開く(&A)": placed against the right edge of the
    // main window (the deadline tab then runs its search).
    void openApplications(const QWidget &mainWindow);
    void openDeadlines(const QWidget &mainWindow);
    // False when the screen has no room for the list beside the main window, which it then
    // partly covers.
    bool placeBeside(const QWidget &mainWindow);
    void setView(View view);
    // Marks the selection's current row in the applications table.
    void showCurrentRow();

    // Release_deadline_list: the lists are emptied and the applications tab comes forward;
    // the caller lowers the flag.
    void Release_deadline_list();
    // "現在絞り込み中の期限の簡易レポートの一括作成（&S)": the simple reports of the three lists.
    void showDeadlineReports();

signals:
    // A row of the applications table was chosen.
    void rowChosen(int row);
    // "詳細" of a deadline list: the application with this identity in 出願管理.
    void applicationChosen(qint64 identity);
    void docketChosen(const QString &docket);
    void descriptionChanged(const QString &text);
    // "現在の明細書をプレビュー(&V)": the preview of the current application's document.
    void previewRequested();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QSize deadlineTabSize();
    void bindSelection();
    void tabClicked(int index);
    void exportApplications();

    Selection &m_selection;
    QTabWidget *m_tabs = nullptr;
    QTableView *m_applications = nullptr;
    RowSetTableModel *m_model = nullptr;
    DeadlineTab *m_deadlineTab = nullptr;
    AnnuityForecastTab *m_annuityTab = nullptr;
    View m_view = View::All;
    bool m_followingSelection = false;
    // A deadline list is searched again once, after any number of deletions.
    bool m_refreshPending = false;
    QSize m_deadlineTabSize;
};
