#pragma once

#include "search/FullTextSearch.h"
#include "search/FullTextWalk.h"

#include <QDialog>

#include <memory>

struct KeywordMemory;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QThread;
class QTimer;
class Selection;

// 明細書内の任意文字列検索: finds the applications of the current selection whose specification
// document contains a keyword, and makes them a new narrowing step. The walk through the
// documents runs on a thread of its own, so that the dialog stays painted and its interrupt
// button answers at once; the dialog follows it with the progress bar and the hit count.
//
// exec() gives Accepted when the applications found became the new selection.
class Dialogfind : public QDialog
{
    Q_OBJECT

public:
    Dialogfind(Selection &selection, QString historyPath, KeywordMemory &memory, QWidget *parent = nullptr);
    ~Dialogfind() override;

    // The close box and Esc: during a walk they interrupt it, as "中断(&S)" does.
    void reject() override;

private:
    class Progress;

    void buildControls();
    void loadHistory();
    void clearHistory();
    void okClicked();
    void cancelClicked();
    void storeKeyword(const QString &keyword);
    void startWalk(const FullTextSearch::Subject &subject);
    void interrupt();
    void showWalking(bool walking);
    void showProgress();
    void walkFinished();
    void report(const FullTextWalk::Result &result);

    QLabel *m_heading;
    QPushButton *m_clearButton;
    QComboBox *m_keywordBox;
    QPushButton *m_okButton;
    QPushButton *m_cancelButton;
    QWidget *m_progressRow;
    QProgressBar *m_progressBar;
    QLabel *m_hitCount;

    Selection &m_selection;
    const QString m_historyPath;
    KeywordMemory &m_memory;

    // search_running: a walk is under way and has not been interrupted.
    bool m_walking = false;
    bool m_interrupted = false;
    QString m_keyword;
    FullTextSearch::Subject m_subject;
    std::shared_ptr<Progress> m_progress;
    QThread *m_thread = nullptr;
    QTimer *m_progressTimer;
    FullTextWalk::Result m_result;
};
