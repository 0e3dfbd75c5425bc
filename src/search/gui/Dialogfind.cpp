#include "search/gui/Dialogfind.h"

#include "common/Messages.h"
#include "common/UiServices.h"
#include "common/gui/NamedControls.h"
#include "common/gui/WindowFit.h"
#include "records/Selection.h"
#include "search/KeywordHistory.h"
#include "search/KeywordMemory.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include <atomic>

namespace {

const int kWidth = 5400;
const int kHeight = 1510;
const int kWalkingHeight = 2015;

// How often the window shows how far the walk has come.
const int kProgressMilliseconds = 30;

const QString kHeading = QStringLiteral("検索文字列");
const QString kWalkingHeading = QStringLiteral("検索中です…。");
const QString kStart = QStringLiteral("OK(&O)");
const QString kInterrupt = QStringLiteral("中断(&S)");

} // namespace

// The walk's side of the dialog: the interrupt flag it looks at and the counts it leaves for
// the window, both read and written from the two threads.
class Dialogfind::Progress : public FullTextWalk::Observer
{
public:
    bool interrupted() override { return stop.load(std::memory_order_relaxed); }
    void examined(int examinedCount, int hitCount) override
    {
        hitsSoFar.store(hitCount, std::memory_order_relaxed);
        examinedSoFar.store(examinedCount, std::memory_order_relaxed);
    }

    std::atomic<bool> stop{false};
    std::atomic<int> examinedSoFar{0};
    std::atomic<int> hitsSoFar{0};
};

Dialogfind::Dialogfind(Selection &selection, QString historyPath, KeywordMemory &memory, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_selection(selection)
    , m_historyPath(std::move(historyPath))
    , m_memory(memory)
{
    setObjectName(QStringLiteral("Dialogfind"));
    setWindowTitle(QStringLiteral("明細書内の任意文字列検索"));
    setModal(true);
    m_progressTimer = new QTimer(this);
    m_progressTimer->setInterval(kProgressMilliseconds);
    connect(m_progressTimer, &QTimer::timeout, this, &Dialogfind::showProgress);
    buildControls();
    loadHistory();
    m_keywordBox->setEditText(m_memory.searchKeyword);
    showWalking(false);
    m_cancelButton->setEnabled(true);
    // What the user types as the dialog opens is the keyword, replacing the last one.
    m_keywordBox->setFocus();
    m_keywordBox->lineEdit()->selectAll();
}

Dialogfind::~Dialogfind()
{
    if (m_thread) {
        m_progress->stop = true;
        m_thread->wait();
    }
}

void Dialogfind::buildControls()
{
    m_heading = new QLabel;
    m_heading->setObjectName(QStringLiteral("Label1"));
    m_heading->setFrameShape(QFrame::Box);
    m_heading->setAlignment(Qt::AlignCenter);
    NamedControls::reserveWidth(m_heading, {kHeading, kWalkingHeading});
    m_clearButton = NamedControls::button(QStringLiteral("Command1"), QStringLiteral("リストクリア"));
    m_keywordBox = NamedControls::editableList(QStringLiteral("Combo1"), {});
    m_okButton = NamedControls::button(QStringLiteral("OKButton"), kStart);
    // Enter in the keyword box starts the search.
    m_okButton->setDefault(true);
    m_cancelButton = NamedControls::button(QStringLiteral("CancelButton"), QStringLiteral("ｷｬﾝｾﾙ(&C)"));

    m_progressBar = new QProgressBar;
    m_progressBar->setObjectName(QStringLiteral("ProgressBar1"));
    m_progressBar->setTextVisible(false);
    m_hitCount = new QLabel;
    m_hitCount->setObjectName(QStringLiteral("Label2"));
    m_hitCount->setAlignment(Qt::AlignCenter);
    QFont bold = m_hitCount->font();
    bold.setBold(true);
    m_hitCount->setFont(bold);
    NamedControls::reserveWidth(m_hitCount, {QStringLiteral("32767")});
    auto *unit = new QLabel(QStringLiteral("件該当…"));
    unit->setObjectName(QStringLiteral("Label3"));

    auto *headingRow = new QHBoxLayout;
    headingRow->addWidget(m_heading, 1);
    headingRow->addWidget(m_clearButton);
    auto *buttonRow = new QHBoxLayout;
    buttonRow->addStretch();
    buttonRow->addWidget(m_okButton);
    buttonRow->addWidget(m_cancelButton);
    m_progressRow = new QWidget;
    auto *progressLayout = new QHBoxLayout(m_progressRow);
    progressLayout->setContentsMargins(0, 0, 0, 0);
    progressLayout->addWidget(m_progressBar, 1);
    progressLayout->addWidget(m_hitCount);
    progressLayout->addWidget(unit);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 6, 8, 6);
    layout->setSpacing(4);
    layout->addLayout(headingRow);
    layout->addWidget(m_keywordBox);
    layout->addLayout(buttonRow);
    layout->addWidget(m_progressRow);
    layout->addStretch();

    connect(m_clearButton, &QPushButton::clicked, this, &Dialogfind::clearHistory);
    connect(m_okButton, &QPushButton::clicked, this, &Dialogfind::okClicked);
    connect(m_cancelButton, &QPushButton::clicked, this, &Dialogfind::cancelClicked);
}

void Dialogfind::loadHistory()
{
    QStringList entries;
    QString error;
    if (!KeywordHistory::read(m_historyPath, &entries, &error))
        UiServices::messages().warn(QStringLiteral("キーワードの履歴「%1」を読み込めませんでした。\n%2").arg(m_historyPath, error));
    // Empty entries are no keyword worth offering here (the preview keeps them).
    for (const QString &entry : entries) {
        if (!entry.isEmpty())
            m_keywordBox->addItem(entry);
    }
}

void Dialogfind::clearHistory()
{
    // The list of this dialog stays: an OK writes it back whole.
    QString error;
    if (!KeywordHistory::clear(m_historyPath, &error))
        UiServices::messages().warn(QStringLiteral("キーワードの履歴「%1」を削除できませんでした。\n%2").arg(m_historyPath, error));
}

void Dialogfind::cancelClicked()
{
    m_memory.searchKeyword.clear();
    QDialog::reject();
}

void Dialogfind::reject()
{
    // The dialog closes once the walk has noticed the interruption.
    if (m_thread) {
        interrupt();
        return;
    }
    QDialog::reject();
}

void Dialogfind::okClicked()
{
    if (m_thread) {
        interrupt();
        return;
    }
    // An empty keyword is in every document: such a walk finds nothing worth a step.
    if (m_keywordBox->currentText().isEmpty()) {
        UiServices::messages().warn(FullTextSearch::emptyKeywordMessage(), windowTitle());
        m_keywordBox->setFocus();
        return;
    }
    m_cancelButton->setEnabled(false);
    m_keyword = m_keywordBox->currentText();
    m_memory.searchKeyword = m_keyword;
    // The history is written before the walk, so that an interrupted search keeps its keyword.
    storeKeyword(m_keyword);
    FullTextSearch::Subject subject = FullTextSearch::of(m_selection.rows());
    if (subject.ids.isEmpty()) {
        // Nothing to walk through: there is nothing to find either.
        report(FullTextWalk::Result());
        return;
    }
    startWalk(subject);
}

void Dialogfind::storeKeyword(const QString &keyword)
{
    QStringList entries;
    for (int i = 0; i < m_keywordBox->count(); ++i)
        entries.append(m_keywordBox->itemText(i));
    const QStringList updated = KeywordHistory::withKeyword(entries, keyword);
    if (updated.size() > entries.size())
        m_keywordBox->addItem(keyword);
    m_keywordBox->setEditText(keyword);
    QString error;
    if (!KeywordHistory::write(m_historyPath, updated, &error))
        UiServices::messages().warn(QStringLiteral("キーワードの履歴「%1」を書き込めませんでした。\n%2").arg(m_historyPath, error));
}

void Dialogfind::startWalk(const FullTextSearch::Subject &subject)
{
    m_subject = subject;
    m_progress = std::make_shared<Progress>();
    m_interrupted = false;
    m_walking = true;
    m_progressBar->setRange(0, int(subject.ids.size()));
    m_progressBar->setValue(0);
    m_hitCount->setText(QStringLiteral("0"));
    showWalking(true);
    repaint();

    // The walk owns what it reads; it writes its result here only, and the dialog reads it after
    // the thread has ended.
    m_thread = QThread::create([walk = FullTextWalk(m_keyword), links = subject.links, progress = m_progress, result = &m_result] {
        *result = walk.run(links, progress.get());
    });
    m_thread->setParent(this);
    connect(m_thread, &QThread::finished, this, &Dialogfind::walkFinished);
    m_thread->start();
    m_progressTimer->start();
}

void Dialogfind::interrupt()
{
    if (!m_walking)
        return;
    m_walking = false;
    m_interrupted = true;
    m_progress->stop = true;
    m_okButton->setText(kStart);
}

void Dialogfind::showWalking(bool walking)
{
    m_heading->setText(walking ? kWalkingHeading : kHeading);
    m_okButton->setText(walking ? kInterrupt : kStart);
    m_progressRow->setVisible(walking);
    WindowFit::keep(this, kWidth, walking ? kWalkingHeight : kHeight);
}

void Dialogfind::showProgress()
{
    if (!m_progress)
        return;
    m_progressBar->setValue(m_progress->examinedSoFar.load(std::memory_order_relaxed));
    m_hitCount->setText(QString::number(m_progress->hitsSoFar.load(std::memory_order_relaxed)));
}

void Dialogfind::walkFinished()
{
    m_thread->wait();
    m_thread->deleteLater();
    m_thread = nullptr;
    m_progressTimer->stop();
    // An interrupted walk leaves the selection and the history as they were, without a word,
    // in number order.
    if (m_interrupted) {
        FullTextSearch::sortByNumber(m_selection);
        done(QDialog::Rejected);
        return;
    }
    m_walking = false;
    showProgress();
    report(m_result);
}

void Dialogfind::report(const FullTextWalk::Result &result)
{
    Messages &messages = UiServices::messages();
    const int hits = int(result.hits.size());
    const int unreadable = int(result.unreadable.size());
    if (hits == 0)
        messages.warn(FullTextSearch::noHitsMessage(m_keyword, unreadable), FullTextSearch::messageTitle());
    else
        messages.inform(FullTextSearch::hitsMessage(m_keyword, hits, unreadable), FullTextSearch::messageTitle());
    showWalking(false);
    QString error;
    if (hits == 0) {
        if (!FullTextSearch::showFirst(m_selection, &error))
            messages.warn(QStringLiteral("最初の出願に移動できませんでした。\n%1").arg(error));
        done(QDialog::Rejected);
        return;
    }
    QList<int> ids;
    ids.reserve(hits);
    for (const int document : result.hits)
        ids.append(m_subject.ids.at(document));
    if (!FullTextSearch::narrow(m_selection, ids, m_keyword, &error)) {
        messages.warn(QStringLiteral("見つかった出願を開けませんでした。現在の表示はそのままです。\n%1").arg(error));
        done(QDialog::Rejected);
        return;
    }
    m_memory.prefillFlag = true;
    m_memory.prefillText = m_keyword;
    done(QDialog::Accepted);
}
