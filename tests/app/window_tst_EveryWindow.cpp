/*
 * Opens the program's windows one after another, filled with long Japanese values, and measures or
 * operates the controls they show. A table of named openings feeds the data rows; a test gets only
 * the name and has open() build, show and settle a fresh window. Helper functions decide which
 * widgets count as controls, how much room each needs and what part of it is seen, and misfits()
 * turns this into findings. The findings of a window are gathered over its tab pages and reported
 * together. The database, clock and scripted services are set up once for the whole suite.
 */
#include "common/AppFolder.h"
#include "common/SysIni.h"
#include "common/gui/FileDialogFrame.h"
#include "common/gui/HelpWindow.h"
#include "common/gui/ServerAddressDialog.h"
#include "common/gui/WidgetPickers.h"
#include "app/gui/ProgressDialog.h"
#include "app/gui/MainApp.h"
#include "app/gui/frmAbout.h"
#include "app/gui/frmSplash.h"
#include "brisker/gui/BriskerMain.h"
#include "support/MainAppProbe.h"
#include "support/FixedClock.h"
#include "common/JapaneseText.h"
#include "support/ScriptedMessages.h"
#include "support/ScriptedPickers.h"
#include "common/UiServices.h"
#include "customers/gui/MainCus.h"
#include "data/Connection.h"
#include "app/DatabaseFileName.h"
#include "data/RowSet.h"
#include "data/Schema.h"
#include "deadlines/gui/Allpre.h"
#include "deadlines/gui/RegisterCheckWindow.h"
#include "deadlines/gui/ReportPreview.h"
#include "deadlines/gui/frmReportW.h"
#include "entry/AnnuityContext.h"
#include "entry/gui/DateInput.h"
#include "entry/gui/frmAction.h"
#include "entry/gui/frmNenkin.h"
#include "records/Selection.h"
#include "records/gui/RecordView.h"
#include "search/KeywordHistory.h"
#include "search/KeywordMemory.h"
#include "search/gui/Dialogfind.h"
#include "search/gui/frmMeipre.h"
#include "search/gui/SpecificationPreview.h"
#include "search/ReportFlow.h"
#include "search/gui/frmExtraction.h"
#include "search/gui/frmSort.h"
#include "support/TestDatabase.h"
#include "support/WindowInput.h"

#include <QAbstractSpinBox>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QTextBrowser>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>
#include <QTabBar>
#include <QTabWidget>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolBar>
#include <QtTest>

#include <functional>
#include <memory>

// Rules that every window of the program keeps, checked on every window in the states that
// change what it shows. A new window is added to the table in windows().
//
// - It fits its texts under the Japanese font the program runs with: no visible label, button
//   or box is smaller than it needs to show itself whole, none lies partly outside its parent,
//   and no two overlap.
// - Its boxes take no dropped text, except the date boxes of the main window and of the field
//   search.
// - Its editable lists keep what is typed: "2" stays 2 where 20 is offered.
// - It lies wholly on the screen, with every window it opens, and is no larger than the screen:
//   what cannot shrink scrolls. The suite runs on a desktop of 1600×1000 and of 1280×720.
namespace {

using Opening = std::function<std::unique_ptr<QWidget>()>;

// The name serves both as the label of a data row and as the key by which open() finds the case
// again, so it has to be unique. The opening is run only when its window is wanted; it returns
// null when the window could not be prepared.
struct WindowCase
{
    QString name;
    Opening open;
};

// The tests compare the resolved family with this name, because Qt silently substitutes another
// font for a missing one and the measurements would then mean little.
const QString kFamily = QStringLiteral("Noto Sans CJK JP");

// Posted layout requests travel up one level of controls at a time.
void settle()
{
    // One round can leave outer layouts at their old size. Ten is a fixed number of rounds, not a
    // wait for some condition.
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents();
}

QString describe(const QWidget *w)
{
    // Gives the class, the object name and at most 30 characters of the caption. Controls other
    // than labels and buttons get an empty pair of quotes.
    QString text;
    if (auto *label = qobject_cast<const QLabel *>(w))
        text = label->text();
    else if (auto *button = qobject_cast<const QAbstractButton *>(w))
        text = button->text();
    return QStringLiteral("%1 %2 \"%3\"").arg(QString::fromLatin1(w->metaObject()->className()), w->objectName(), text.left(30));
}

// The area of a window that scrolls: its controls are measured as any others, where they lie
// in the scrolled contents.
bool scrollsContents(const QWidget *w)
{
    // A null pointer gives false, which misfits() relies on when it asks about a grandparent that
    // may not exist. An area whose contents keep a fixed size is not counted here and is measured
    // as a single control.
    auto *area = qobject_cast<const QScrollArea *>(w);
    return area && area->widgetResizable() && area->widget();
}

// The toolkit's file dialog, shown inside a window of ours, keeps its own controls and rules
// (its file name box takes a dropped path).
bool insideFileDialog(const QWidget *w)
{
    // The walk begins at the parent and ends before the window, so an embedded file dialog is
    // itself still a control while everything within it is left out.
    for (const QWidget *p = w->parentWidget(); p && !p->isWindow(); p = p->parentWidget()) {
        if (qobject_cast<const QFileDialog *>(p))
            return true;
    }
    return false;
}

// Controls made of controls are measured as a whole.
bool insideCompound(const QWidget *w)
{
    if (insideFileDialog(w))
        return true;
    // The line edit within an editable list is left out this way, as are the cells of a grid. A
    // label in a scroll area with resizable contents is kept, because scrollsContents() lets the
    // walk pass through that area.
    for (const QWidget *p = w->parentWidget(); p && !p->isWindow(); p = p->parentWidget()) {
        if (qobject_cast<const QComboBox *>(p) || qobject_cast<const QAbstractSpinBox *>(p) || qobject_cast<const QCalendarWidget *>(p)
            || (qobject_cast<const QAbstractScrollArea *>(p) && !scrollsContents(p)) || qobject_cast<const QTabBar *>(p)
            || qobject_cast<const QToolBar *>(p) || qobject_cast<const QMenuBar *>(p))
            return true;
    }
    return false;
}

bool isControl(const QWidget *w)
{
    // Plain containers are not on the list and so are not measured themselves, but misfits() still
    // checks that controls stay within them. A new kind of control has to be added here, or the
    // suite passes over it.
    return qobject_cast<const QLabel *>(w) || qobject_cast<const QAbstractButton *>(w) || qobject_cast<const QLineEdit *>(w)
           || qobject_cast<const QComboBox *>(w) || qobject_cast<const QAbstractSpinBox *>(w)
           || qobject_cast<const QAbstractScrollArea *>(w) || qobject_cast<const QCalendarWidget *>(w)
           || qobject_cast<const QTabBar *>(w) || qobject_cast<const QToolBar *>(w) || qobject_cast<const QMenuBar *>(w)
           || qobject_cast<const QGroupBox *>(w) || qobject_cast<const QFileDialog *>(w);
}

QList<QWidget *> visibleControls(QWidget *window)
{
    QList<QWidget *> controls;
    for (QWidget *w : window->findChildren<QWidget *>()) {
        // Children that are windows of their own are left out by the comparison of window().
        // Controls on hidden tab pages are not visible, which is why the callers go through the
        // pages one by one.
        if (w->isVisible() && w->window() == window && isControl(w) && !insideCompound(w))
            controls.append(w);
    }
    return controls;
}

// The width at which a box shows the text whole, measured as the box measures its size hint.
int widthFor(const QLineEdit *box, const QString &text)
{
    // Two pixels of inner margin on each side are added to the box's own text margins. A text 100
    // pixels wide in a box without text margins gives contents of 104, to which the style then
    // adds its frame.
    const int margins = 2 * 2 + box->textMargins().left() + box->textMargins().right();
    QStyleOptionFrame option;
    option.initFrom(box);
    // A box without a frame must not be charged for one, so the width handed to the style is then
    // 0.
    option.lineWidth = box->hasFrame() ? box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, box) : 0;
    const QSize contents(box->fontMetrics().horizontalAdvance(text) + margins, box->fontMetrics().height());
    return box->style()->sizeFromContents(QStyle::CT_LineEdit, &option, contents, box).width();
}

// The least size at which the control shows itself whole; an empty size where it shows nothing.
QSize needed(const QWidget *w)
{
    if (auto *label = qobject_cast<const QLabel *>(w)) {
        // A default QSize is invalid, and misfits() skips the comparison for it.
        if (label->text().isEmpty() && label->pixmap().isNull())
            return {};
        // A label that wraps can do with less width by taking more lines, so its minimum counts.
        // One that does not wrap has to show its text at full length.
        return label->wordWrap() ? label->minimumSizeHint() : label->sizeHint();
    }
    // Has to come before the test for buttons in general, since a push button is one of them. A
    // width of 0 leaves the width to the caption check in misfits().
    if (qobject_cast<const QPushButton *>(w))
        return {0, w->sizeHint().height()}; // the style's least width is no need of the caption
    if (qobject_cast<const QAbstractButton *>(w))
        return w->sizeHint();
    if (auto *box = qobject_cast<const QLineEdit *>(w)) {
        // A box shows its whole value, unless the value is longer than the box's usual width.
        const int value = qMin(w->sizeHint().width(), widthFor(box, box->text()));
        // With a size hint of 150 and a minimum of 40, a value 90 wide needs 90, one 300 wide
        // needs only 150, and one 20 wide still needs 40.
        return {qMax(w->minimumSizeHint().width(), value), w->sizeHint().height()};
    }
    // Only the least width is asked for, so a long entry may be cut, but the height has to be the
    // full one.
    if (qobject_cast<const QComboBox *>(w) || qobject_cast<const QAbstractSpinBox *>(w))
        return {w->minimumSizeHint().width(), w->sizeHint().height()};
    if (qobject_cast<const QPlainTextEdit *>(w) || qobject_cast<const QTextEdit *>(w)) {
        // A box of several lines shows two whole lines at the least, inside its frame and the
        // margins of its text.
        auto *plain = qobject_cast<const QPlainTextEdit *>(w);
        // The two classes have no common base that offers document(), so each is asked by its own
        // type.
        const qreal margin = plain ? plain->document()->documentMargin()
                                   : qobject_cast<const QTextEdit *>(w)->document()->documentMargin();
        // With a line spacing of 20, a document margin of 4 and a frame of 1 this gives 40 + 8 + 2
        // = 50 pixels. The margin is rounded up, so a fraction cannot cost part of a line.
        const int twoLines = 2 * w->fontMetrics().lineSpacing() + 2 * qCeil(margin)
                             + 2 * static_cast<const QAbstractScrollArea *>(w)->frameWidth();
        return {w->minimumSizeHint().width(), twoLines};
    }
    // The minimum of these bars can be smaller than their contents, since they may scroll or fold
    // away what does not fit. The size hint has room for all of it.
    if (qobject_cast<const QTabBar *>(w) || qobject_cast<const QToolBar *>(w) || qobject_cast<const QMenuBar *>(w))
        return w->sizeHint(); // every tab, tool and menu shown
    // What is left, such as group boxes, grids and calendars, is held only to the least size it
    // names itself.
    return w->minimumSizeHint();
}

void fill(QWidget *window, const QList<std::pair<const char *, const char *>> &values)
{
    // Each name has to be the object name of a line edit in the window, because the box found is
    // used directly.
    for (const auto &[box, value] : values)
        window->findChild<QLineEdit *>(QString::fromUtf8(box))->setText(QString::fromUtf8(value));
}

QModelIndex firstEditableCell(const QAbstractItemView *grid)
{
    // Searches row by row, left to right. A view without a model, or without an editable cell,
    // gives an invalid index, which the caller has to test.
    const QAbstractItemModel *model = grid->model();
    for (int row = 0; model && row < model->rowCount(); ++row) {
        for (int column = 0; column < model->columnCount(); ++column) {
            const QModelIndex cell = model->index(row, column);
            if (model->flags(cell).testFlag(Qt::ItemIsEditable))
                return cell;
        }
    }
    return {};
}

QRect inWindow(const QWidget *w)
{
    // All geometry is compared in the coordinates of the window, so controls with different
    // parents can be set against each other.
    return QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size());
}

// The part of a control that the window shows: scrolled contents only within their view.
QRect shownInWindow(const QWidget *w)
{
    // The rectangle is cut by the viewport of each scrolling area around the control. A control
    // scrolled wholly out of view ends up empty and so cannot overlap another.
    QRect shown = inWindow(w);
    for (const QWidget *p = w->parentWidget(); p && !p->isWindow(); p = p->parentWidget()) {
        if (scrollsContents(p))
            shown &= inWindow(static_cast<const QScrollArea *>(p)->viewport());
    }
    return shown;
}

QStringList misfits(QWidget *window)
{
    QStringList found;
    const QList<QWidget *> controls = visibleControls(window);
    for (QWidget *w : controls) {
        const QSize need = needed(w);
        // A needed width of 0 still makes a valid size, so push buttons are checked for their
        // height here and for their caption further down.
        if (need.isValid() && (w->width() < need.width() || w->height() < need.height()))
            found.append(QStringLiteral("%1 is %2x%3, needs %4x%5")
                             .arg(describe(w))
                             .arg(w->width())
                             .arg(w->height())
                             .arg(need.width())
                             .arg(need.height()));
        // The size of a button says little about the room inside its bevel, so the style is asked
        // for the contents rectangle. The caption is measured with its mnemonic resolved, so that
        // an ampersand marking the shortcut adds no width.
        if (auto *button = qobject_cast<QPushButton *>(w); button && !button->text().isEmpty()) {
            QStyleOptionButton option;
            option.initFrom(button);
            option.text = button->text();
            option.icon = button->icon();
            option.iconSize = button->iconSize();
            const QRect contents = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
            const QSize caption = button->fontMetrics().size(Qt::TextShowMnemonic, button->text());
            if (contents.width() < caption.width() || contents.height() < caption.height())
                found.append(QStringLiteral("%1 cuts its caption").arg(describe(w)));
        }
        // Climbs through the parents up to and including the window. In a scroll area the contents
        // lie in a viewport whose parent is the area, so the control is still checked against the
        // contents widget before the walk stops.
        for (QWidget *p = w->parentWidget(); p; p = p->isWindow() ? nullptr : p->parentWidget()) {
            if (!inWindow(p).contains(inWindow(w)))
                found.append(QStringLiteral("%1 reaches out of %2").arg(describe(w), describe(p)));
            // Scrolled contents reach out of their view by design: the walk ends at them.
            if (p->parentWidget() && scrollsContents(p->parentWidget()->parentWidget()))
                break;
        }
    }
    // Each pair is looked at once. Group boxes are passed over because they surround other
    // controls, and so are pairs of which one contains the other.
    for (int i = 0; i < controls.size(); ++i) {
        for (int j = i + 1; j < controls.size(); ++j) {
            QWidget *a = controls[i];
            QWidget *b = controls[j];
            if (qobject_cast<QGroupBox *>(a) || qobject_cast<QGroupBox *>(b) || a->isAncestorOf(b) || b->isAncestorOf(a))
                continue;
            // Neighbours that merely touch do not count: a control 10 pixels wide at x = 0 covers
            // 0 to 9, and one at x = 10 shares no pixel with it.
            if (shownInWindow(a).intersects(shownInWindow(b)))
                found.append(QStringLiteral("%1 overlaps %2").arg(describe(a), describe(b)));
        }
    }
    return found;
}

// Calls check once for every page of every tab control of the window.
void throughEveryTab(QWidget *window, const std::function<void(const QString &page)> &check)
{
    // A window without tab controls is checked once under an empty page name, which callers use to
    // leave out the prefix of a finding.
    QList<QTabWidget *> tabs = window->findChildren<QTabWidget *>();
    if (tabs.isEmpty()) {
        settle();
        check(QString());
        return;
    }
    // Nested tab controls are found as well. Each is left on its last page, so a check must not
    // count on the page it was opened on.
    for (QTabWidget *tab : tabs) {
        for (int i = 0; i < tab->count(); ++i) {
            tab->setCurrentIndex(i);
            // A page that has just been turned to is laid out only when its events are handled, so
            // measuring before this would see old sizes.
            settle();
            check(tab->tabText(i));
        }
    }
}

} // namespace

// The windows are built anew for each data row, while the database is filled once and shared by
// all rows. Whatever an opening writes into its folder is therefore still there for the next row,
// and the openings have to cope with that.
class TestEveryWindow : public QObject
{
    Q_OBJECT

    ScriptedMessages m_messages;
    ScriptedPickers m_pickers;
    // A fixed day keeps the deadlines in the data, such as 2027/8/1, ahead of today whenever the
    // suite is run.
    FixedClock m_clock{QDate(2026, 12, 15)};
    std::unique_ptr<TestDatabase> m_db;
    // Two of the tests change the font of the whole application; cleanup() puts this one back so
    // that the next row does not inherit their size.
    QFont m_startFont;
    // A member, so that it is still there after the opening that handed it to a window has
    // returned. The openings set the fields they depend on each time.
    KeywordMemory m_keywords;
    ReportFlow m_reportFlow;

    void fillDatabase()
    {
        // The same 整理番号 ties the intermediate steps and annuities below to the first application.
        // Its values are long on purpose, so that the boxes and lists are measured under strain.
        const QString docket = QStringLiteral("P2005-0001");
        TestDatabase::insert(
            Schema::applications,
            {{"出願ID", 1}, {"整理番号", docket}, {"四法", "特許願"}, {"客先整理番号", "KT-2005-ELEC-00123"},
             {"国際分類", "H01L 21/336"}, {"客先包袋番号", "FB-0001234-01"}, {"出願番号", "特願2005-123456"},
             {"受任番号", "J2005-0456"},
             {"特許出願人", "株式会社日本総合知的財産研究開発機構ホールディングス；国立大学法人東京工業技術大学"},
             {"発明者", "山田　太郎；鈴木　一郎；佐藤　花子；高橋　健太郎；渡辺　美由紀"},
             {"発明の名称", "半導体装置の製造方法及び当該製造方法により製造された半導体装置を備えた電子機器"},
             {"出願日", "2005/3/10"}, {"受任日", "2005/2/1"}, {"公開日", "2006/9/14"}, {"公開番号", "特開2006-254321"},
             {"審査請求期限日", "2008/3/10"}, {"審査請求日", "2007/1/5"}, {"請求項数", "20"}, {"登録日", "2009/6/5"},
             {"登録番号", "特許第4321987号"}, {"分類", "優先権主張"}, {"優先日", "2004/3/15"},
             {"先の出願番号", "US 10/123,456"},
             {"備考", "出願人より早期審査の希望あり。\n中間処理は担当弁理士山田が対応。\n年金は5年分一括納付の予定。\n"
                      "関連出願：P2005-0002（分割）"},
             {"リンク先", "/home/office/出願書類/2005/P2005-0001/明細書_半導体装置の製造方法.htm"},
             {"権利存続期間満了日", "2025/3/10"}});
        // Applications 2 to 4 differ in 四法 and 分類, which change what the main window shows. Their
        // order matters, as mainWindow() reaches them by stepping forward from the first.
        TestDatabase::insert(Schema::applications, {{"出願ID", 2}, {"整理番号", "U2010-0042"}, {"四法", "実用新案登録願"},
                                                    {"分類", "分割"}, {"出願番号", "実願2010-001234"},
                                                    {"最終処分日", "2012/5/1"}, {"最終処分内容", "拒絶査定確定（審判請求せず）"}});
        TestDatabase::insert(Schema::applications,
                             {{"出願ID", 3}, {"整理番号", "D2015-0007"}, {"四法", "意匠登録願"}, {"分類", "変更"}});
        TestDatabase::insert(Schema::applications, {{"出願ID", 4}, {"整理番号", "T2020-0100"}, {"四法", "商標登録願"}});
        TestDatabase::insert(Schema::intermediate,
                             {{"整理番号", docket}, {"内容", "拒絶理由通知書に対する意見書・手続補正書の提出期限"},
                              {"発生日", "2007/6/1"}, {"期限日", "2027/8/1"}, {"回答", "意見書及び手続補正書を提出済み（担当：山田）"},
                              {"処理日", "2007/7/30"}});
        TestDatabase::insert(Schema::annuities, {{"整理番号", docket}, {"年金種別", "特許"}, {"納付年分", "4"}, {"請求項数", "20"},
                                                 {"納付日", "2012/5/20"}, {"納付金額", "123,400"}, {"納付期限日", "2012/6/5"}});
        // This annuity has a deadline but no payment date, beside the paid one above.
        TestDatabase::insert(Schema::annuities, {{"整理番号", docket}, {"年金種別", "特許"}, {"納付期限日", "2027/6/5"}});
        TestDatabase::insert(Schema::templates,
                             {{"内容", "拒絶理由通知書に対する意見書・手続補正書の提出期限"}, {"単位", "日"}, {"日数", 60}});
        TestDatabase::insert(Schema::templates, {{"内容", "T1M"}, {"単位", "月"}, {"日数", 1}});
        TestDatabase::insert(Schema::customers,
                             {{"顧客ID", 12345}, {"総出願件数", "1234"}, {"会社略称", "日本総合知財HD"},
                              {"会社名", "株式会社日本総合知的財産研究開発機構ホールディングス"}, {"郵便番号", "100-0013"},
                              {"住所", "東京都千代田区霞が関三丁目四番三号　特許庁前ビルディング２３階"},
                              {"部署", "知的財産本部　特許戦略部　第一特許グループ"}, {"担当者", "山田　太郎（主任弁理士）"},
                              {"電子メールアドレス", "taro.yamada@ip-holdings.example.co.jp"}, {"TEL", "03-1234-5678（代表）"},
                              {"FAX", "03-1234-5679"},
                              {"備考", "請求書は本社経理部宛。\n年金管理は当所で一括。\n担当者交代の予定あり（2027年4月）。"}});
        // A second, short customer, so that browsing has more than one record to go through.
        TestDatabase::insert(Schema::customers, {{"顧客ID", 2}, {"会社名", "有限会社テスト"}});
    }

    // The customer window on the customer with long values, browsing or editing.
    static Opening customerWindow(bool editing)
    {
        // The value is captured by copy because the opening runs long after this function has
        // returned.
        return [editing]() -> std::unique_ptr<QWidget> {
            auto window = std::make_unique<MainCus>();
            if (!window->ready())
                return nullptr;
            // Counts on the browsing order putting 顧客ID 12345, the record with the long values,
            // after 2, although it was inserted first.
            window->findChild<QPushButton *>(QStringLiteral("cmdLast"))->click();
            if (editing)
                window->findChild<QPushButton *>(QStringLiteral("Command7"))->click();
            return window;
        };
    }

    // Brisker on a database in a folder with a long Japanese name, with or without the backup
    // part.
    Opening briskerWindow(bool backup)
    {
        return [this, backup]() -> std::unique_ptr<QWidget> {
            const QString folder = m_db->folder() + QStringLiteral("/株式会社日本総合知的財産研究開発機構/出願管理データベース/2026年度");
            const QString database = folder + QStringLiteral("/出願管理データベース_本番環境.mdb");
            const QString settings = m_db->folder() + QStringLiteral("/brisker-sys.ini");
            // Several rows share the folder, so the database is copied only if it is not there
            // yet; QFile::copy would fail on an existing target. The settings are written each
            // time and have to be in place before the window is built on them.
            if (!QDir().mkpath(folder) || (!QFileInfo::exists(database) && !QFile::copy(m_db->databasePath(), database))
                || !SysIni::write(settings, database, 0, nullptr))
                return nullptr;
            auto window = std::make_unique<BriskerMain>(settings);
            // Set directly, since a database large enough to produce such a number would be needed
            // otherwise.
            window->findChild<QLabel *>(QStringLiteral("Label5"))->setText(QStringLiteral("12,345,678,901"));
            // The box is ticked when the window opens, so a single click takes the backup part
            // away.
            if (!backup)
                window->findChild<QCheckBox *>(QStringLiteral("Check1"))->click();
            return window;
        };
    }

    // The register's file dialog, or the folder dialog with its prompt, in a folder of long
    // Japanese names that holds a register.
    Opening fileDialog(bool folders)
    {
        return [this, folders]() -> std::unique_ptr<QWidget> {
            const QString folder = m_db->folder() + QStringLiteral("/株式会社日本総合知的財産研究開発機構/出願管理データベース/2026年度");
            const QString database = folder + QStringLiteral("/出願管理データベース_本番環境.mdb");
            // The same folder and copy as in briskerWindow(), so whichever row runs first creates
            // them and the others find them.
            if (!QDir().mkpath(folder) || (!QFileInfo::exists(database) && !QFile::copy(m_db->databasePath(), database)))
                return nullptr;
            if (folders)
                return WidgetPickers::folderDialog(QStringLiteral("各出願フォルダの親フォルダを指定してください。\r\n"
                                                                  "  *一般的にhtmlファイルが格納されているフォルダの直上のフォルダです。"),
                                                   folder);
            Pickers::FileRequest request;
            request.title = QStringLiteral("連結データベースの変更");
            request.presetPath = folder;
            request.filters = DatabaseFileName::databaseFilters();
            request.preselectedFilter = 1;
            request.acceptsAddress = true;
            auto dialog = WidgetPickers::registerDialog(request, QFileDialog::AcceptOpen, QFileDialog::ExistingFile);
            dialog->files().selectFile(database);
            return dialog;
        };
    }

    // The main window at the application with the given 出願ID, in a mode, browsing or editing.
    Opening mainWindow(int id, int mode, bool editing)
    {
        // The arguments are captured by copy, since the opening outlives this call; the test
        // object itself outlives both.
        return [this, id, mode, editing]() -> std::unique_ptr<QWidget> {
            const AppFolder folder(m_db->folder());
            // The settings carry the database and the mode into the window, so they are written
            // before startUp() reads them. Mode 1 is the viewer row of the table, and 0 is used by
            // all its other rows.
            if (!SysIni::write(folder.settingsFile(), m_db->databasePath(), mode, nullptr))
                return nullptr;
            auto window = std::make_unique<MainApp>(folder);
            if (!window->startUp())
                return nullptr;
            window->show();
            // The window starts on the first application, so an id of 4 takes three clicks and an
            // id of 1 takes none.
            for (int i = 1; i < id; ++i)
                window->findChild<QPushButton *>(QStringLiteral("cmdNext"))->click();
            if (editing)
                window->findChild<QPushButton *>(QStringLiteral("Command7"))->click();
            return window;
        };
    }

    // The list window over all applications: its applications tab, or its deadline tab after
    // a search (all kinds, or the intermediate-processing kind alone).
    static std::unique_ptr<QWidget> listWindow(int state)
    {
        // The selection has to outlive its use by the window, so it is made on the heap and then
        // becomes a child of the window, which deletes it at the end. The window cannot be its
        // parent from the start because it needs the selection to be built.
        auto *selection = new Selection(Connection::name);
        QString error;
        if (!selection->resetAll(&error))
            return nullptr;
        auto window = std::make_unique<Allpre>(*selection);
        selection->setParent(window.get());
        // States 1, 2 and 3 all run this search. State 2 then narrows it to one kind, and state 3
        // goes on to the third tab.
        if (state > 0) {
            window->findChild<QTabWidget *>(QStringLiteral("SSTab1"))->setCurrentIndex(1);
            window->findChild<QComboBox *>(QStringLiteral("Combo2"))->setCurrentText(QStringLiteral("90"));
            window->findChild<QComboBox *>(QStringLiteral("Combo3"))->setCurrentText(QStringLiteral("年"));
            window->findChild<QPushButton *>(QStringLiteral("Command4"))->click();
        }
        // Comes after the search, so that the choice of one kind acts on a filled list.
        if (state == 2)
            window->findChild<QRadioButton *>(QStringLiteral("Option4(2)"))->click();
        if (state == 3) {
            window->findChild<QTabWidget *>(QStringLiteral("SSTab1"))->setCurrentIndex(2);
            // A long forecast fills the list with many rows, which puts the layout of the tab to
            // the test.
            window->findChild<QComboBox *>(QStringLiteral("cboAnnuityCount"))->setEditText(QStringLiteral("30"));
            window->findChild<QPushButton *>(QStringLiteral("cmdAnnuityForecast"))->click();
        }
        return window;
    }

    // The history of full-text keywords, with long ones, and a specification document.
    QString writeSearchFiles()
    {
        const QString history = AppFolder(m_db->folder()).keywordHistory();
        // An empty result reports any failure of this function, and the callers test for it before
        // they build their window.
        if (!KeywordHistory::write(history,
                                   {QStringLiteral("半導体装置の製造方法及び当該製造方法により製造された半導体装置"),
                                    QStringLiteral("リチウムイオン二次電池用正極活物質"), QString(), QStringLiteral("A61K")},
                                   nullptr))
            return QString();
        const QString document = m_db->folder() + QStringLiteral("/明細書_半導体装置の製造方法.htm");
        QFile file(document);
        // The document is written in code page 932, where a Japanese character usually takes two
        // bytes. The success of the write is therefore judged by the size of the encoded bytes,
        // not by the number of characters.
        const QByteArray text = JapaneseText::encodeCp932(
            QStringLiteral("<HTML><BODY>【書類名】　　　　　　特許願<BR>\r\n【発明の名称】　　　　半導体装置の製造方法及び"
                           "当該製造方法により製造された半導体装置を備えた電子機器<BR>\r\n【０００１】<BR>\r\n"
                           "本発明は、半導体装置の製造方法に関し、特に微細なパターンを有する半導体装置を高い歩留まりで製造する方法に関する。<BR>\r\n"
                           "</BODY></HTML>\r\n"));
        if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
            return QString();
        return document;
    }

    Opening preview(bool textView)
    {
        return [this, textView]() -> std::unique_ptr<QWidget> {
            const QString document = writeSearchFiles();
            if (document.isEmpty())
                return nullptr;
            // Set before the window is built, so that the long keyword is already waiting when it
            // opens.
            m_keywords.prefillFlag = true;
            m_keywords.prefillText = QStringLiteral("半導体装置の製造方法及び当該製造方法により製造された半導体装置");
            // The function is kept by the window beyond this scope, so it holds its own copy of
            // the path.
            auto window = std::make_unique<frmMeipre>(AppFolder(m_db->folder()).keywordHistory(), m_keywords, [document] {
                return frmMeipre::Application{QStringLiteral("32767"), QStringLiteral("P2005-0001-DIV-02"), document};
            });
            if (textView)
                window->showText();
            else
                window->showBrowser();
            return window;
        };
    }

    // The field-search dialog over all applications: text mode with long words typed, or date
    // mode by a click on a date entry, with both dates filled.
    std::unique_ptr<QWidget> extraction(bool dates)
    {
        auto *selection = new Selection(Connection::name);
        QString error;
        if (!selection->resetAll(&error))
            return nullptr;
        auto window = std::make_unique<frmExtraction>(*selection, m_reportFlow);
        selection->setParent(window.get());
        // Shown before the entry is chosen, because WindowInput::choose() works on the list as a
        // user would.
        window->show();
        if (dates) {
            // Choosing the entry as a user does is what brings the date mode. The other branch
            // only sets the same words as text, so the window stays in text mode.
            if (!WindowInput::choose(window->findChild<QComboBox *>(QStringLiteral("Combo1")), QStringLiteral("権利存続期間満了日")))
                return nullptr;
            fill(window.get(), {{"Text1(0)", "2005/03/10"}, {"Text1(1)", "2026/12/15"}});
        } else {
            window->findChild<QComboBox *>(QStringLiteral("Combo1"))->setEditText(QStringLiteral("権利存続期間満了日"));
            window->findChild<QComboBox *>(QStringLiteral("DataCombo2"))
                ->setEditText(QStringLiteral("株式会社日本総合知的財産研究開発機構ホールディングス"));
        }
        return window;
    }

    static std::unique_ptr<QWidget> sort()
    {
        auto *selection = new Selection(Connection::name);
        QString error;
        if (!selection->resetAll(&error))
            return nullptr;
        // The same ownership as in listWindow(): built first, then tied to the window's life.
        auto window = std::make_unique<frmSort>(*selection);
        selection->setParent(window.get());
        window->findChild<QComboBox *>(QStringLiteral("Combo1"))->setEditText(QStringLiteral("権利存続期間満了日"));
        return window;
    }

    QList<WindowCase> windows()
    {
        // The second set is a copy with the dates of registration and filing and a divided form
        // added, which are what the row with the assistant needs.
        const AnnuityContext annuities{QStringLiteral("P2005-0001"), QStringLiteral("特許願"), QStringLiteral("20"), 2,
                                       QStringLiteral("2027/6/5(土)")};
        AnnuityContext assisted = annuities;
        assisted.registration = QStringLiteral("2017/02/24");
        assisted.filing = QStringLiteral("2015/04/01");
        assisted.form = QStringLiteral("分割");
        assisted.originalFiling = QStringLiteral("2013/10/01");
        // Building the table opens no window, it only collects functions. It can therefore be made
        // again for each list of data rows and for each call of open().
        return {
            {QStringLiteral("MainApp, a registered patent"), mainWindow(1, 0, false)},
            {QStringLiteral("MainApp, editing"), mainWindow(1, 0, true)},
            {QStringLiteral("MainApp, viewer mode"), mainWindow(1, 1, false)},
            {QStringLiteral("MainApp, a utility model, divided, disposed of"), mainWindow(2, 0, false)},
            {QStringLiteral("MainApp, a design, converted"), mainWindow(3, 0, false)},
            {QStringLiteral("MainApp, a trademark"), mainWindow(4, 0, false)},
            {QStringLiteral("frmAction"),
             [] {
                 auto window = std::make_unique<frmAction>(QStringLiteral("P2005-0001"));
                 window->findChild<QComboBox *>(QStringLiteral("DataCombo1"))
                     ->setEditText(QStringLiteral("拒絶理由通知書に対する意見書・手続補正書の提出期限"));
                 fill(window.get(), {{"txt発生日", "2007/06/01"}, {"txt期限日", "2007/07/31"}, {"txt処理日", "2007/07/30"},
                                     {"txt回答", "意見書及び手続補正書を提出済み（担当：山田）"}});
                 return window;
             }},
            {QStringLiteral("frmAction, template section open"),
             [] {
                 auto window = std::make_unique<frmAction>(QStringLiteral("P2005-0001"));
                 // The click opens the template section, which makes the window show controls that
                 // the row before never measures.
                 window->findChild<QPushButton *>(QStringLiteral("Command4"))->click();
                 return window;
             }},
            {QStringLiteral("frmNenkin"),
             [annuities] {
                 auto window = std::make_unique<frmNenkin>(annuities);
                 fill(window.get(), {{"txt納付期限日", "2027/06/05"}, {"txt納付日", "2027/05/20"}, {"txt納付金額", "1,234,500"},
                                     {"txt次回納付期限日", "2028/06/05"}});
                 return window;
             }},
            {QStringLiteral("frmNenkin, the assistant late and past the stored deadline"),
             [assisted] {
                 auto window = std::make_unique<frmNenkin>(assisted);
                 window->findChild<QComboBox *>(QStringLiteral("Combo1"))->setEditText(QStringLiteral("3"));
                 // The payment on 2021/05/20 comes after the deadline of 2021/02/23, which makes
                 // it late and brings up the longer notes of the assistant.
                 fill(window.get(), {{"txt納付期限日", "2021/02/23"}, {"txt納付日", "2021/05/20"}});
                 return window;
             }},
            {QStringLiteral("Allpre, applications"), [] { return listWindow(0); }},
            {QStringLiteral("Allpre, deadlines searched"), [] { return listWindow(1); }},
            {QStringLiteral("Allpre, deadlines, one kind"), [] { return listWindow(2); }},
            {QStringLiteral("Allpre, 年金の予定 of 30 years"), [] { return listWindow(3); }},
            {QStringLiteral("frmReportW"), [this] { return std::make_unique<frmReportW>(); }},
            {QStringLiteral("ReportPreview, a simple report"),
             []() -> std::unique_ptr<QWidget> {
                 RowSet::Source source;
                 source.statement = QStringLiteral("select * FROM 出願管理");
                 source.table = Schema::applications;
                 QString error;
                 // The rows are held by a shared pointer that is handed to the report, so they do
                 // not end with this function.
                 const std::shared_ptr<RowSet> rows = RowSet::open(Connection::name, source, &error);
                 if (!rows)
                     return nullptr;
                 return std::make_unique<ReportPreview>(
                     Report::detailedExamination(rows, QStringLiteral("[ 株式会社日本総合知的財産研究開発機構ホールディングス　様]"),
                                                 QStringLiteral("審査請求期限日： 2026/12/15 ～ 2027/12/15"), QDate(2026, 12, 15)));
             }},
            {QStringLiteral("DateInput"), [] { return std::make_unique<DateInput>(); }},
            {QStringLiteral("RegisterCheckWindow"),
             [] {
                 auto window = std::make_unique<RegisterCheckWindow>();
                 // Run here so that the window is measured with its results and not empty.
                 window->check();
                 return window;
             }},
            {QStringLiteral("MainCus"), customerWindow(false)},
            {QStringLiteral("MainCus, editing"), customerWindow(true)},
            {QStringLiteral("Brisker"), briskerWindow(true)},
            {QStringLiteral("Brisker, without a backup"), briskerWindow(false)},
            {QStringLiteral("Dialogfind"),
             [this]() -> std::unique_ptr<QWidget> {
                 if (writeSearchFiles().isEmpty())
                     return nullptr;
                 auto *selection = new Selection(Connection::name);
                 QString error;
                 if (!selection->resetAll(&error))
                     return nullptr;
                 m_keywords.searchKeyword = QStringLiteral("半導体装置の製造方法及び当該製造方法により製造された半導体装置");
                 auto window = std::make_unique<Dialogfind>(*selection, AppFolder(m_db->folder()).keywordHistory(), m_keywords);
                 selection->setParent(window.get());
                 return window;
             }},
            {QStringLiteral("frmMeipre, browser view"), preview(false)},
            {QStringLiteral("frmMeipre, text view"), preview(true)},
            {QStringLiteral("SpecificationPreview"),
             [opening = preview(false)]() -> std::unique_ptr<QWidget> {
                 // The browser window is opened only to lend its document and is destroyed when
                 // this function returns, so the preview must not depend on that document once it
                 // is built.
                 const std::unique_ptr<QWidget> shown = opening();
                 if (!shown)
                     return nullptr;
                 const auto *browser = shown->findChild<QTextBrowser *>(QStringLiteral("WebBrowser1"));
                 return std::make_unique<SpecificationPreview>(*browser->document(), QStringLiteral("P2005-0001-DIV-02"));
             }},
            {QStringLiteral("frmExtraction, text mode"), [this] { return extraction(false); }},
            {QStringLiteral("frmExtraction, date mode"), [this] { return extraction(true); }},
            {QStringLiteral("frmSort"), [] { return sort(); }},
            {QStringLiteral("frmAbout"), [] { return std::make_unique<frmAbout>(); }},
            {QStringLiteral("frmSplash"), [] { return std::make_unique<frmSplash>(); }},
            {QStringLiteral("ProgressDialog, conversion"), [] {
                 auto dialog = ProgressDialog::make(QStringLiteral("「特許出願管理台帳（東京本所・知的財産部）2003年度版.mdb」を変換しています…"),
                                                    QStringLiteral("連結データベースの変更"), nullptr);
                 // A value inside the range shows the bar partly filled.
                 dialog->setValue(420);
                 return dialog;
             }},
            {QStringLiteral("ProgressDialog, server backup"), [] {
                 auto dialog = ProgressDialog::make(QStringLiteral("「harvelon_tokyo_chizaibu_2003_register20261215.dump」にバックアップしています…"),
                                                    QStringLiteral("データベースのバックアップ"), nullptr);
                 // In Qt a range from 0 to 0 turns the bar into a busy indicator, for work whose
                 // length is not known.
                 dialog->setRange(0, 0);
                 return dialog;
             }},
            {QStringLiteral("FileDialogFrame, a register"), fileDialog(false)},
            {QStringLiteral("FileDialogFrame, a folder with its prompt"), fileDialog(true)},
            {QStringLiteral("ServerAddressDialog, a long address"), [] {
                 auto dialog = std::make_unique<ServerAddressDialog>(nullptr);
                 // Longer than the box is likely to be wide; needed() then asks only for the usual
                 // width of the box.
                 dialog->findChild<QLineEdit *>(QStringLiteral("txtAddress"))
                     ->setText(QStringLiteral("postgresql://yamada@db-server.tokyo.example-ip-office.co.jp:5432/harvelon_tokyo_register"));
                 return dialog;
             }},
            {QStringLiteral("HelpWindow"), [this] {
                 const QString page = m_db->folder() + QStringLiteral("/HarvelonHelp.html");
                 {
                     // The inner block closes the file before the window reads it, so the page is
                     // complete on disk by then.
                     QFile file(page);
                     // The empty pointer is spelled with its type because both returns of this
                     // lambda have to deduce the same one.
                     if (!file.open(QIODevice::WriteOnly)
                         || file.write("<html><body><h1>Harvelon ヘルプ</h1><p>出願の取り込み、中間処理の入力。</p></body></html>") < 0)
                         return std::unique_ptr<HelpWindow>();
                 }
                 // Must stay a HelpWindow pointer like the early return; the conversion to a
                 // QWidget pointer happens when the opening is called.
                 return std::make_unique<HelpWindow>(page, nullptr);
             }},
        };
    }

    // An unknown name, an opening that failed and a window that never appeared all give null,
    // which the tests turn into a failure with QVERIFY. The caller owns the window, so it is gone
    // before the next row starts.
    std::unique_ptr<QWidget> open(const QString &name)
    {
        for (const WindowCase &c : windows()) {
            if (c.name == name) {
                std::unique_ptr<QWidget> window = c.open();
                if (!window)
                    return nullptr;
                window->show();
                // Under a window manager a window is framed, and fitted to its frame, by the
                // time it is first drawn.
                for (QWidget *top : QApplication::topLevelWidgets()) {
                    // Waits for all visible top-level windows, since an opening may have brought
                    // up more than the one it returns. Popups and tool tips are passed over.
                    if (top->isVisible() && top->windowType() != Qt::Popup && top->windowType() != Qt::ToolTip
                        && !QTest::qWaitForWindowExposed(top))
                        return nullptr;
                }
                settle();
                return window;
            }
        }
        return nullptr;
    }

    // Every finding on a line of its own: a failure message is cut short.
    static void report(const QStringList &found)
    {
        // The findings go to the log one by one first, because QVERIFY2 ends this function; its
        // own message carries only the number and the first of them.
        for (const QString &finding : found)
            qWarning().noquote() << finding;
        QVERIFY2(found.isEmpty(), qPrintable(QStringLiteral("%1 findings, the first: %2").arg(found.size()).arg(found.value(0))));
    }

    // Only the name goes into a row. The window itself is opened inside the test, after the test
    // has set its font.
    void addWindowRows()
    {
        QTest::addColumn<QString>("window");
        for (const WindowCase &c : windows())
            QTest::newRow(qPrintable(c.name)) << c.name;
    }

private slots:
    void initTestCase()
    {
        // Installed before any window exists, so that message boxes and pickers are answered by
        // the script and cannot hold up the run.
        UiServices::install(&m_messages, &m_pickers, &m_clock);
        // The main window starts with its splash; without any display time the many openings do
        // not have to wait for it.
        MainAppProbe::setSplashMilliseconds(0);
        m_db = std::make_unique<TestDatabase>();
        QVERIFY(m_db->isValid());
        fillDatabase();
        m_startFont = QApplication::font();
    }
    // The messages of one window must not be carried over into the next row.
    void init() { m_messages.clear(); }
    void cleanup() { QApplication::setFont(m_startFont); }
    void cleanupTestCase() { m_db.reset(); }

    void fitsItsTexts_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<qreal>("points");
        // Each window gives two rows, for instance "frmSort, 9pt" and "frmSort, 12pt".
        for (const WindowCase &c : windows()) {
            // The size of the desktop's usual font, and a larger one.
            for (qreal points : {9.0, 12.0})
                QTest::addRow("%s, %gpt", qPrintable(c.name), points) << c.name << points;
        }
    }

    void fitsItsTexts()
    {
        QFETCH(QString, window);
        QFETCH(qreal, points);
        // The font is set before the window is opened, so that sizes worked out during
        // construction already follow it.
        QFont font = QApplication::font();
        font.setFamilies({kFamily});
        font.setPointSizeF(points);
        QApplication::setFont(font);
        QCOMPARE(QFontInfo(QApplication::font()).family(), kFamily);

        std::unique_ptr<QWidget> shown = open(window);
        QVERIFY(shown);
        // Checked on the window as well, since a window that sets a font of its own would escape
        // the one given to the application.
        QCOMPARE(QFontInfo(shown->font()).family(), kFamily);
        QStringList found;
        // A finding is prefixed with the title of its tab page, as the same control names could
        // occur on several pages.
        throughEveryTab(shown.get(), [&](const QString &page) {
            for (const QString &misfit : misfits(shown.get()))
                found.append(page.isEmpty() ? misfit : page + QStringLiteral(": ") + misfit);
        });
        report(found);
    }

    // The window and every window it opened lie wholly on the screen's free area.
    void liesOnTheScreen_data() { addWindowRows(); }

    void liesOnTheScreen()
    {
        QFETCH(QString, window);
        QFont font = QApplication::font();
        font.setFamilies({kFamily});
        font.setPointSizeF(9.0);
        QApplication::setFont(font);
        std::unique_ptr<QWidget> shown = open(window);
        QVERIFY(shown);
        // The free area leaves out space that the desktop keeps for panels, so it can be smaller
        // than the screen itself.
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        // The suite runs on the screens it names, not on the platform's small default one.
        QVERIFY2(area.width() >= 1280 && area.height() >= 720, qPrintable(QStringLiteral("%1x%2").arg(area.width()).arg(area.height())));
        QStringList found;
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (!top->isVisible() || top->windowType() == Qt::Popup || top->windowType() == Qt::ToolTip)
                continue;
            // The frame geometry includes the title bar and borders where a window manager draws
            // them, so a title bar pushed off the screen is found too.
            if (!area.contains(top->frameGeometry()))
                found.append(QStringLiteral("%1 at %2,%3 %4x%5 is not wholly on the screen %6x%7")
                                 .arg(describe(top))
                                 .arg(top->frameGeometry().x())
                                 .arg(top->frameGeometry().y())
                                 .arg(top->frameGeometry().width())
                                 .arg(top->frameGeometry().height())
                                 .arg(area.width())
                                 .arg(area.height()));
        }
        report(found);
    }

    void boxesTakeNoDroppedText_data() { addWindowRows(); }

    void boxesTakeNoDroppedText()
    {
        QFETCH(QString, window);
        std::unique_ptr<QWidget> shown = open(window);
        QVERIFY(shown);
        QStringList dateBoxes;
        // The main window names its boxes "txt" followed by the column, so the list of columns
        // gives the boxes that may accept a date.
        if (qobject_cast<MainApp *>(shown.get())) {
            for (const QString &column : RecordView::dateDropColumns())
                dateBoxes.append(QStringLiteral("txt") + column);
        }
        // The date boxes of the field search take the dragged date label.
        if (qobject_cast<frmExtraction *>(shown.get()))
            dateBoxes << QStringLiteral("Text1(0)") << QStringLiteral("Text1(1)");
        QMimeData text;
        text.setText(QStringLiteral("2026/12/15"));
        QStringList found;
        throughEveryTab(shown.get(), [&](const QString &page) {
            // A grid cell being edited shows a box of its own.
            for (QAbstractItemView *grid : shown->findChildren<QAbstractItemView *>()) {
                // A header is an item view too and is passed over. The editors are opened before
                // the boxes are collected below, so that they are among them.
                const QModelIndex cell = firstEditableCell(grid);
                if (grid->isVisible() && !qobject_cast<QHeaderView *>(grid) && cell.isValid())
                    grid->edit(cell);
            }
            for (QWidget *box : shown->findChildren<QWidget *>()) {
                // A control of no size (the header of a grid without columns) is no place to drop.
                if (!box->isVisible() || box->size().isEmpty() || insideFileDialog(box)
                    || !(qobject_cast<QLineEdit *>(box) || qobject_cast<QPlainTextEdit *>(box) || qobject_cast<QTextEdit *>(box)
                         || qobject_cast<QComboBox *>(box) || qobject_cast<QAbstractItemView *>(box)))
                    continue;
                const bool dateBox = dateBoxes.contains(box->objectName());
                // One comparison covers both faults: a date box that refuses the text, and any
                // other box that takes it.
                if (WindowInput::drag(box, text, false) != dateBox)
                    found.append(QStringLiteral("%1: %2 %3 dropped text").arg(page, describe(box), dateBox ? QStringLiteral("refuses") : QStringLiteral("takes")));
            }
        });
        report(found);
    }

    void listsKeepWhatIsTyped_data() { addWindowRows(); }

    void listsKeepWhatIsTyped()
    {
        QFETCH(QString, window);
        std::unique_ptr<QWidget> shown = open(window);
        QVERIFY(shown);
        for (QComboBox *list : shown->findChildren<QComboBox *>()) {
            if (!list->isEditable())
                continue;
            // The completer that Qt gives an editable list by default would turn a typed "2" into
            // "20", so it has to be absent even on lists that are hidden or disabled.
            QVERIFY2(!list->completer(), qPrintable(describe(list)));
            if (!list->isVisible() || !list->isEnabled())
                continue;
            // Typed: the first character of an offered value that is no value of its own.
            QString typed;
            for (int i = 0; i < list->count() && typed.isEmpty(); ++i) {
                // Offered 10, 20 and 30, this picks "1", because no entry is exactly "1". If "1"
                // is offered as well, the search goes on to the next entry. The length is tested
                // before the first character is read, and only ASCII is used because it is typed
                // as key presses.
                const QString first = list->itemText(i).left(1);
                if (list->itemText(i).size() > 1 && first.at(0).unicode() < 128 && list->findText(first) < 0)
                    typed = first;
            }
            // A list without such an entry has nothing that could be completed wrongly in this
            // way, so only its completer is checked.
            if (typed.isEmpty())
                continue;
            // Emptied first, so that the typed character is the whole text. The Tab at the end
            // leaves the box, since a list may still replace its text at that moment.
            list->setEditText(QString());
            QVERIFY(WindowInput::focus(list));
            QTest::keyClicks(list, typed);
            QTest::keyClick(list, Qt::Key_Tab);
            QVERIFY2(list->currentText() == typed, qPrintable(describe(list) + QStringLiteral(": ") + list->currentText()));
        }
    }
};

QTEST_MAIN(TestEveryWindow)
#include "window_tst_EveryWindow.moc"
