#include "search/gui/frmMeipre.h"

#include "common/JapaneseText.h"
#include "common/Messages.h"
#include "common/Twips.h"
#include "common/UiServices.h"
#include "common/gui/NamedControls.h"
#include "common/gui/WindowFit.h"
#include "importing/DocumentText.h"
#include "search/KeywordHistory.h"
#include "search/KeywordMemory.h"
#include "search/gui/SpecificationPreview.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTextBrowser>
#include <QTextCursor>
#include <QVBoxLayout>

namespace {

const int kWidth = 9135;
const int kHeight = 9165;
// The views keep this much of the window's width and height for the margins and the header.
const int kViewMarginWidth = 360;
const int kViewMarginHeight = 1350;

QLabel *headerLabel(const QString &name, const QString &text, const QColor &background, Qt::Alignment alignment)
{
    auto *label = new QLabel(text);
    label->setObjectName(name);
    label->setFrameShape(QFrame::Box);
    label->setAlignment(alignment);
    // A label does not fill its background by itself; without this the colour set below would not
    // show.
    label->setAutoFillBackground(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, background);
    label->setPalette(palette);
    label->setContentsMargins(4, 1, 4, 1);
    return label;
}

// The filing software pads its items with ideographic spaces, which a browser shows as they
// are; the text browser would take them for blanks and fold each run into one narrow space.
QString keepIdeographicSpaces(const QString &html)
{
    // Only text between tags is changed; what stands inside a tag, such as an attribute, is copied
    // as it is. A letter A, two ideographic spaces and a B become A, one span holding both spaces,
    // and B.
    QString out;
    out.reserve(html.size());
    bool inTag = false;
    for (qsizetype i = 0; i < html.size(); ++i) {
        const QChar c = html.at(i);
        if (c == u'<')
            inTag = true;
        else if (c == u'>')
            inTag = false;
        if (inTag || c != u'　') {
            out.append(c);
            continue;
        }
        qsizetype end = i;
        while (end < html.size() && html.at(end) == u'　')
            ++end;
        out += QStringLiteral("<span style=\"white-space:pre\">") + html.mid(i, end - i) + QStringLiteral("</span>");
        // For a run at positions 4 and 5, end is 6 and i becomes 5; the loop's own step then goes
        // on at 6.
        i = end - 1;
    }
    return out;
}

bool isHtml(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == QStringLiteral("htm") || suffix == QStringLiteral("html");
}

} // namespace

frmMeipre::frmMeipre(QString historyPath, KeywordMemory &memory, Current current, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_historyPath(std::move(historyPath))
    , m_memory(memory)
    , m_current(std::move(current))
{
    setObjectName(QStringLiteral("frmMeipre"));
    setWindowTitle(QStringLiteral("明細書プレビューフォーム"));
    buildControls();
    refreshHeader();
    loadHistory();
    // Comes after loadHistory(), which leaves the box with no current item and so with no text.
    // The flag is only read here; search() clears it.
    if (m_memory.prefillFlag)
        m_searchBox->setEditText(m_memory.prefillText);
    keepViewMargins();
    WindowFit::open(this, QSize(twips(kWidth), twips(kHeight)).expandedTo(minimumSizeHint()));
}

void frmMeipre::buildControls()
{
    const QColor lightBlue(0xC0, 0xE0, 0xFF);
    auto *idCaption = headerLabel(QStringLiteral("lblFieldLabel(0)"), QStringLiteral("出願ID"), lightBlue, Qt::AlignLeft | Qt::AlignVCenter);
    m_idLabel = headerLabel(QStringLiteral("label1(1)"), QString(), Qt::white, Qt::AlignCenter);
    auto *docketCaption = headerLabel(QStringLiteral("lblFieldLabel(1)"), QStringLiteral("整理番号"), lightBlue, Qt::AlignLeft | Qt::AlignVCenter);
    m_docketLabel = headerLabel(QStringLiteral("label1(0)"), QString(), Qt::white, Qt::AlignCenter);
    m_browserButton = NamedControls::button(QStringLiteral("Command1"), QStringLiteral("ブラウザ表示(&B)"));
    m_textButton = NamedControls::button(QStringLiteral("Command2"), QStringLiteral("テキスト表示(&T)"));
    m_printButton = NamedControls::button(QStringLiteral("Command4"), QStringLiteral("印刷(&P)"));
    m_searchButton = NamedControls::button(QStringLiteral("Command3"), QStringLiteral("検索(&F)"));
    m_searchBox = NamedControls::editableList(QStringLiteral("Combo1"), {});

    m_header = new QWidget;
    auto *header = new QGridLayout(m_header);
    header->setContentsMargins(0, 0, 0, 0);
    header->setHorizontalSpacing(4);
    header->setVerticalSpacing(4);
    auto *labels = new QHBoxLayout;
    labels->setSpacing(0);
    labels->addWidget(idCaption);
    labels->addWidget(m_idLabel, 1);
    labels->addSpacing(8);
    labels->addWidget(docketCaption);
    labels->addWidget(m_docketLabel, 3);
    header->addLayout(labels, 0, 0, 1, 5);
    header->addWidget(m_browserButton, 1, 0);
    header->addWidget(m_textButton, 1, 1);
    header->addWidget(m_printButton, 1, 2);
    header->addWidget(m_searchBox, 1, 3);
    header->addWidget(m_searchButton, 1, 4);
    header->setColumnStretch(3, 1);

    m_browser = new QTextBrowser;
    m_browser->setObjectName(QStringLiteral("WebBrowser1"));
    // A specification document links nowhere; a link in it does not lead the view away.
    m_browser->setOpenLinks(false);
    NamedControls::refuseDroppedText(m_browser);
    m_text = new QPlainTextEdit;
    m_text->setObjectName(QStringLiteral("RichTextBox1"));
    m_text->setContextMenuPolicy(Qt::CustomContextMenu);
    NamedControls::refuseDroppedText(m_text);
    m_text->hide();

    m_editMenu = new QMenu(QStringLiteral("編集"), this);
    m_editMenu->setObjectName(QStringLiteral("mnuedit"));
    // Cutting alters only the text in the view; nothing in this class writes it back to the
    // document.
    QAction *cut = m_editMenu->addAction(QStringLiteral("切り取り(&T)"), m_text, &QPlainTextEdit::cut);
    cut->setObjectName(QStringLiteral("mnuCut"));
    QAction *copy = m_editMenu->addAction(QStringLiteral("コピー(&C)"), m_text, &QPlainTextEdit::copy);
    copy->setObjectName(QStringLiteral("mnuCopy"));
    // Nothing is pasted into a document shown for reading.
    QAction *paste = m_editMenu->addAction(QStringLiteral("貼り付け(&P)"));
    paste->setObjectName(QStringLiteral("mnuPaste"));
    paste->setEnabled(false);

    m_layout = new QVBoxLayout(this);
    m_layout->setSpacing(6);
    m_layout->addWidget(m_header);
    m_layout->addWidget(m_browser, 1);
    m_layout->addWidget(m_text, 1);

    connect(m_browserButton, &QPushButton::clicked, this, &frmMeipre::showBrowser);
    connect(m_textButton, &QPushButton::clicked, this, &frmMeipre::showText);
    connect(m_printButton, &QPushButton::clicked, this, &frmMeipre::printPreview);
    connect(m_searchButton, &QPushButton::clicked, this, &frmMeipre::search);
    // showText() and search() fill the view with setPlainText(), so this connection refreshes the
    // header for them too.
    connect(m_text, &QPlainTextEdit::textChanged, this, &frmMeipre::refreshHeader);
    connect(m_text, &QPlainTextEdit::customContextMenuRequested, this, &frmMeipre::showEditMenu);
}

void frmMeipre::loadHistory()
{
    QStringList entries;
    QString error;
    if (!KeywordHistory::read(m_historyPath, &entries, &error))
        UiServices::messages().warn(QStringLiteral("キーワードの履歴「%1」を読み込めませんでした。\n%2").arg(m_historyPath, error));
    m_searchBox->addItems(entries);
    // Adding items to an empty combo box makes the first one current; the box is to start without
    // a keyword.
    m_searchBox->setCurrentIndex(-1);
}

void frmMeipre::refreshHeader()
{
    const Application shown = m_current();
    m_idLabel->setText(shown.id);
    m_docketLabel->setText(shown.docket);
}

void frmMeipre::showBrowser()
{
    m_text->hide();
    m_browser->show();
    const Application shown = m_current();
    // Kept for the file name in savePdf(), because m_current may give another application by the
    // time the PDF is saved.
    m_shownDocket = shown.docket;
    m_browser->clear();
    QByteArray bytes;
    QString error;
    // Whatever happens, the cleared view gets a text: a notice when no document is linked, the
    // reason when it cannot be read, or the document. The reason is escaped, since it becomes part
    // of HTML.
    if (shown.link.isEmpty()) {
        m_browser->setHtml(QStringLiteral("<p>この出願には明細書がリンクされていません。</p>"));
    } else if (!DocumentText::readBytes(QFileInfo(shown.link), &bytes, &error)) {
        m_browser->setHtml(QStringLiteral("<p>明細書を表示できません。</p><p>%1</p>").arg(error.toHtmlEscaped()));
    } else {
        // Drawings are named relative to the document.
        m_browser->setSearchPaths({QFileInfo(shown.link).absolutePath()});
        const QString text = JapaneseText::decodeDocument(bytes);
        if (isHtml(shown.link))
            m_browser->setHtml(keepIdeographicSpaces(text));
        else
            m_browser->setPlainText(text);
    }
    refreshHeader();
}

void frmMeipre::showText()
{
    m_browser->hide();
    m_text->show();
    const QString link = m_current().link;
    QByteArray bytes;
    QString error;
    if (!link.isEmpty() && !DocumentText::readBytes(QFileInfo(link), &bytes, &error))
        UiServices::messages().warn(QStringLiteral("明細書を読み込めませんでした。\n%1").arg(error));
    // The text with its line breaks. While this is not null, search() knows that the view has
    // still to be joined.
    m_unjoined = JapaneseText::decodeDocument(bytes);
    m_text->setPlainText(m_unjoined);
    // Another document, or the same one afresh: the search starts at its top.
    m_search.restart();
}

void frmMeipre::search()
{
    const QString what = m_searchBox->currentText();
    if (what.isEmpty())
        return;
    // Coming from the browser view, showText() loads the document again and restarts m_search, so
    // the search begins at the top. With the text view already open, a further press goes on from
    // the state m_search was left in.
    if (m_text->isHidden())
        showText();
    // The view shows the text without line breaks, so that its positions are those searched.
    if (!m_unjoined.isNull()) {
        m_text->setPlainText(PreviewSearch::joined(m_unjoined));
        // Null marks the view as joined, so later searches leave its text alone until showText()
        // loads a document again.
        m_unjoined = QString();
    }
    const std::optional<PreviewSearch::Match> match = m_search.next(m_text->toPlainText(), what);
    if (match) {
        m_text->setFocus();
        QTextCursor cursor(m_text->document());
        // For a match at 10 with length 3 the cursor goes to 10, then to 13 with its anchor kept,
        // which selects the characters 10 to 12.
        cursor.setPosition(int(match->start));
        cursor.setPosition(int(match->start + match->length), QTextCursor::KeepAnchor);
        m_text->setTextCursor(cursor);
        m_text->ensureCursorVisible();
    } else {
        UiServices::messages().inform(QStringLiteral("検索終了しました。"), QStringLiteral("終了"));
    }
    // Cleared after a search without a match as well, so the next window is not prefilled. An
    // empty box returns further up and leaves the flag as it is.
    m_memory.prefillFlag = false;
}

void frmMeipre::printPreview()
{
    // Without a printer the preview still shows the pages and saves them as PDF; the user is
    // told first why its print button will not print, as the report preview tells.
    if (QPrinterInfo::availablePrinters().isEmpty())
        UiServices::messages().warn(QStringLiteral("プリンタが設定されていないため印刷できません。"));
    auto *preview = new SpecificationPreview(*m_browser->document(), m_shownDocket, this);
    preview->show();
}

void frmMeipre::showEditMenu(const QPoint &position)
{
    // A scroll area reports the position in its viewport's coordinates, so the viewport has to map
    // it, not m_text itself.
    m_editMenu->popup(m_text->viewport()->mapToGlobal(position));
}

void frmMeipre::keepViewMargins()
{
    // The views take the window's width less the margins at their sides, and its height less
    // the header and the margins above and below them: the bottom margin makes up what the
    // header leaves of that height.
    const int side = twips(kViewMarginWidth) / 2;
    const int top = 6;
    const int above = top + m_header->sizeHint().height() + m_layout->spacing();
    // If twips() gives 24 for the width and 90 for the height, side is 12. A header 60 high with a
    // spacing of 6 makes above 72 and the bottom margin 18; a header 80 high would leave -2, so
    // the margin stays at 12.
    m_layout->setContentsMargins(side, top, side, qMax(side, twips(kViewMarginHeight) - above));
}

void frmMeipre::showEvent(QShowEvent *event)
{
    // Worked out again here, as the header's size hint may have changed since the constructor ran.
    keepViewMargins();
    QWidget::showEvent(event);
}

// The resize() below brings another resize event, but by then the size is no longer under the
// minimum, so the chain ends there. A minimized window is left alone.
void frmMeipre::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Made smaller than its header needs (where no window manager keeps to the window's least
    // size), the window takes that size again.
    if (!isMinimized() && (width() < minimumWidth() || height() < minimumHeight()))
        resize(size().expandedTo(minimumSize()));
}

void frmMeipre::changeEvent(QEvent *event)
{
    // Font and style decide how high the header is, and the bottom margin is computed from that
    // height.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        keepViewMargins();
    QWidget::changeEvent(event);
}
