#pragma once

class QWidget;

// "このページを直接印刷(&P)": the window as it is shown, on the default printer, the
// image filling the page width. A missing or refusing printer is reported.
class PagePrint
{
public:
    static void print(QWidget &window);
};
