#pragma once

#include "search/PreviewSearch.h"

#include <QString>
#include <QWidget>

#include <functional>

struct KeywordMemory;
class QComboBox;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTextBrowser;
class QVBoxLayout;

// 明細書プレビューフォーム: the specification document linked to the application that the main
// window shows, rendered (with its drawings) or as its raw text, with a search in the text.
// The window does not follow the main window by itself: it asks for the application each time
// it loads a document or refreshes its header.
class frmMeipre : public QWidget
{
    Q_OBJECT

public:
    // What the main window's boxes show: 出願ID, 整理番号 and リンク先.
    struct Application
    {
        QString id;
        QString docket;
        QString link;
    };
    using Current = std::function<Application()>;

    frmMeipre(QString historyPath, KeywordMemory &memory, Current current, QWidget *parent = nullptr);

    // ブラウザ表示: the rendered document (also what every opening shows).
    void showBrowser();
    // テキスト表示: the raw text, read again from the file.
    void showText();
    // 検索: the next occurrence of the search box's text in the text view.
    void search();
    // 印刷: the print preview of the rendered document, from which it is printed or saved as PDF.
    void printPreview();

protected:
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildControls();
    void loadHistory();
    void refreshHeader();
    void keepViewMargins();
    void showEditMenu(const QPoint &position);

    QLabel *m_idLabel;
    QLabel *m_docketLabel;
    QPushButton *m_browserButton;
    QPushButton *m_textButton;
    QPushButton *m_printButton;
    QPushButton *m_searchButton;
    QComboBox *m_searchBox;
    QWidget *m_header;
    QTextBrowser *m_browser;
    QPlainTextEdit *m_text;
    QMenu *m_editMenu;
    QVBoxLayout *m_layout;

    const QString m_historyPath;
    KeywordMemory &m_memory;
    Current m_current;
    // preview_search_offset, for the document in the text view.
    PreviewSearch m_search;
    // The document of the text view as read, until the first search shows it joined; the view
    // itself keeps no CR to join by.
    QString m_unjoined;
    // The docket number of the document in the browser view, for the name of a saved PDF.
    QString m_shownDocket;
};
