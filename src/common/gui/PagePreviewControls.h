#pragma once

#include <QString>

#include <functional>

class QComboBox;
class QLabel;
class QPageLayout;
class QPainter;
class QPushButton;
class QWidget;

// The controls a page preview window is made of, laid out in the window given: a row of page
// navigation, zoom, print, PDF and close, and the page shown below it in a scroll area. The
// window connects the buttons to what it does and paints its pages through showPage.
class PagePreviewControls
{
public:
    // pdfName and pdfCaption: the object name and caption of the PDF button, which each preview
    // words its own way.
    PagePreviewControls(QWidget *window, const QString &pdfName, const QString &pdfCaption);

    // Shows a page of the given layout at the zoom chosen; paint draws it in twips from the
    // corner of the page's printable area.
    void showPage(const QPageLayout &page, const std::function<void(QPainter &)> &paint);

    QPushButton *previous = nullptr;
    QPushButton *next = nullptr;
    QLabel *pageNumber = nullptr;
    QComboBox *zoom = nullptr;
    QPushButton *print = nullptr;
    QPushButton *pdf = nullptr;
    QPushButton *close = nullptr;
    QLabel *pageImage = nullptr;
};
