#include "brisker/gui/BriskerMain.h"

#include "brisker/Compaction.h"
#include "common/Clock.h"
#include "common/Messages.h"
#include "common/Pickers.h"
#include "common/SysIni.h"
#include "common/UiServices.h"
#include "common/gui/HelpKey.h"
#include "common/gui/HelpWindow.h"
#include "common/gui/NamedControls.h"
#include "common/gui/WindowFit.h"
#include "files/DatabaseBackup.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const int kWidthTwips = 6600;
// The window's height with the backup section shown, hidden, and at the start.
const int kWithBackupTwips = 3510;
const int kWithoutBackupTwips = 2415;
const int kStartTwips = 3135;
const int kPathBoxTwips = 700;
const int kPathBoxLines = 3;

QLabel *namedLabel(const QString &name, const QString &text)
{
    auto *label = new QLabel(text);
    label->setObjectName(name);
    return label;
}

QPlainTextEdit *pathBox(const QString &name)
{
    QPlainTextEdit *box = NamedControls::multiLineBox(name, kPathBoxTwips, kPathBoxLines);
    // The boxes show the paths; only the open-file dialog changes what is compacted.
    box->setReadOnly(true);
    return box;
}

} // namespace

BriskerMain::BriskerMain(const QString &settingsFile, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("main"));
    setWindowTitle(QStringLiteral("Brisker [Harvelonデータベースファイルの最適化ツール]"));
    buildControls();
    WindowFit::keep(this, kWidthTwips, kStartTwips);
    // Without a settings file, a path or a file, the window starts with what it could show; a
    // settings file that is there but cannot be read is told.
    const SysIni::Contents settings = SysIni::read(settingsFile);
    setDatabase(RegisterLocation::of(settings.database));
    if (!settings.error.isEmpty())
        UiServices::messages().warn(QStringLiteral("設定ファイルを読めません。\n%1").arg(settings.error), windowTitle());
}

void BriskerMain::offerHelp(const QString &helpFile)
{
    HelpKey::offer([this, helpFile](const QString &) { HelpWindow::open(helpFile, QStringLiteral("Brisker"), this); }, this);
}

void BriskerMain::buildControls()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 6, 8, 6);
    layout->setSpacing(4);

    auto *heading = new QHBoxLayout;
    heading->addWidget(namedLabel(QStringLiteral("Label1(0)"), QStringLiteral("［対象データベース］")));
    heading->addStretch();
    QPushButton *choose = NamedControls::button(QStringLiteral("Command1"), QStringLiteral("変更（&C）"));
    choose->setToolTip(QStringLiteral("対象ファイルを変更します。"));
    heading->addWidget(choose);
    layout->addLayout(heading);

    m_databaseBox = pathBox(QStringLiteral("Text1"));
    m_databaseBox->setToolTip(QStringLiteral("最適化を行うファイル名です。"));
    layout->addWidget(m_databaseBox);

    auto *sizes = new QGridLayout;
    sizes->setHorizontalSpacing(6);
    QPushButton *compactButton = NamedControls::button(QStringLiteral("Command2"), QStringLiteral("最適化（&O）"));
    compactButton->setToolTip(QStringLiteral("対象ファイルを最適化します。"));
    sizes->addWidget(compactButton, 0, 0, 2, 1, Qt::AlignVCenter);
    sizes->setColumnMinimumWidth(1, 12);
    sizes->addWidget(namedLabel(QStringLiteral("Label2(0)"), QStringLiteral("元サイズ：")), 0, 2, Qt::AlignRight);
    sizes->addWidget(namedLabel(QStringLiteral("Label2(1)"), QStringLiteral("最適化後サイズ：")), 1, 2, Qt::AlignRight);
    m_sizeBefore = namedLabel(QStringLiteral("Label4"), QString());
    m_sizeAfter = namedLabel(QStringLiteral("Label5"), QString());
    for (QLabel *size : {m_sizeBefore, m_sizeAfter}) {
        size->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Room for a file of tens of gigabytes.
        NamedControls::reserveWidth(size, {Compaction::sizeText(99'999'999'999)});
    }
    sizes->addWidget(m_sizeBefore, 0, 3);
    sizes->addWidget(m_sizeAfter, 1, 3);
    sizes->addWidget(namedLabel(QStringLiteral("Label3"), QStringLiteral("単：Byte")), 0, 4, 2, 1, Qt::AlignVCenter);
    sizes->setColumnStretch(5, 1);
    layout->addLayout(sizes);

    m_backupOption = new QCheckBox(QStringLiteral("対象データベースのバックアップを作成した後最適化する。（推奨）"));
    m_backupOption->setObjectName(QStringLiteral("Check1"));
    m_backupOption->setChecked(true);
    layout->addWidget(m_backupOption);

    m_backupHeading = namedLabel(QStringLiteral("Label1(1)"), QStringLiteral("［バックアップデータベース］"));
    layout->addWidget(m_backupHeading);
    m_backupBox = pathBox(QStringLiteral("Text2"));
    layout->addWidget(m_backupBox);
    layout->addStretch();

    connect(choose, &QPushButton::clicked, this, &BriskerMain::chooseDatabase);
    connect(compactButton, &QPushButton::clicked, this, &BriskerMain::compact);
    connect(m_backupOption, &QCheckBox::clicked, this, &BriskerMain::showBackupOption);
}

void BriskerMain::setDatabase(const RegisterLocation &database)
{
    m_database = database;
    const QString &path = database.text();
    m_databaseBox->setPlainText(database.forPeople());
    // A register on a server is backed up by pg_dump, never into a file of the address's name.
    m_backupBox->setPlainText(path.size() < 4 ? QString()
                              : database.isServer()
                                  ? QStringLiteral("（サーバーのデータベースは pg_dump でバックアップします）")
                                  : DatabaseBackup::datedName(path, UiServices::clock().today()));
    m_sizeAfter->clear();
    const std::optional<qint64> size = Compaction::sizeOf(path);
    m_sizeBefore->setText(size ? Compaction::sizeText(*size) : QString());
    const QString leftovers = Compaction::tidyLeftovers(database);
    if (!leftovers.isEmpty())
        UiServices::messages().warn(leftovers, QStringLiteral("前回の最適化の残り"));
}

void BriskerMain::showBackupOption()
{
    const bool shown = m_backupOption->isChecked();
    m_backupHeading->setVisible(shown);
    m_backupBox->setVisible(shown);
    WindowFit::keep(this, kWidthTwips, shown ? kWithBackupTwips : kWithoutBackupTwips);
}

void BriskerMain::chooseDatabase()
{
    Pickers::FileRequest request;
    request.title = QStringLiteral("Harvelonデータベースファイルを開く");
    request.presetPath = m_database.isEmpty() ? QString() : QFileInfo(m_database.text()).absolutePath();
    request.filters = {QStringLiteral("すべてのファイル (*.*)"), QStringLiteral("Harvelonデータベースファイル（MS Access） (*.mdb)")};
    request.preselectedFilter = 1;
    const RegisterLocation chosen = RegisterLocation::of(UiServices::pickers().openFile(request));
    if (!chosen.isEmpty())
        setDatabase(chosen);
}

void BriskerMain::compact()
{
    Messages &messages = UiServices::messages();
    if (m_database.isEmpty()) {
        messages.warn(QStringLiteral("最適化するデータベースファイルが選択されていません。\n「変更」で選択してから最適化して下さい。"),
                      windowTitle());
        return;
    }
    Compaction compaction(m_database);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool compacted = compaction.run(m_backupOption->isChecked(), UiServices::clock().today());
    QApplication::restoreOverrideCursor();
    if (!compacted) {
        messages.warn(compaction.failureText(), QStringLiteral("データベース最適化エラー"));
        return;
    }
    m_sizeBefore->setText(Compaction::sizeText(compaction.sizeBefore()));
    m_sizeAfter->setText(Compaction::sizeText(compaction.sizeAfter()));
    const QString notes = compaction.notes();
    messages.inform(QStringLiteral("指定データベースファイルの最適化が完了しました。") + (notes.isEmpty() ? QString() : QStringLiteral("\n\n") + notes),
                    QStringLiteral("データベース最適化完了！"));
}
