#pragma once

#include <QObject>
#include <QSize>

class QWidget;

// The size of a window that keeps one size: the twips of its layout, unless what it shows needs
// more under the fonts in use. Then it grows, in width or height alone, to what its contents
// need, and follows them whenever they change (a relabelled caption, a section opened).
class WindowFit : public QObject
{
    Q_OBJECT

public:
    // Sizes window now and from then on; a later call changes the twips size (a window with a
    // section that opens).
    static void keep(QWidget *window, int widthTwips, int heightTwips);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit WindowFit(QWidget *window);
    void apply();

    QWidget *m_window;
    QSize m_twips;
};
