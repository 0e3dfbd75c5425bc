#include "deadlines/gui/AnnuityForecastTab.h"

#include "common/AddPeriod.h"
#include "common/Clock.h"
#include "common/ExportFile.h"
#include "common/JapaneseDate.h"
#include "common/Messages.h"
#include "common/UiServices.h"
#include "common/gui/NamedControls.h"
#include "data/Connection.h"
#include "deadlines/AnnuityForecastReport.h"
#include "deadlines/DeadlineSearch.h"
#include "deadlines/gui/MonthBarChart.h"
#include "deadlines/gui/ReportPreview.h"
#include "law/OfficialFee.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

const int kProgressSteps = 1000;
const int kProgressDelayMs = 500;
const int kProgressEveryMs = 20;

QTableWidget *table(const QString &name, const QStringList &headers)
{
    auto *grid = new QTableWidget(0, int(headers.size()));
    grid->setObjectName(name);
    grid->setHorizontalHeaderLabels(headers);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);
    return grid;
}

void put(QTableWidget *grid, int row, int column, const QString &text, Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter)
{
    auto *item = new QTableWidgetItem(text);
    item->setTextAlignment(alignment);
    // The forecast is read, never edited.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    grid->setItem(row, column, item);
}

} // namespace

AnnuityForecastTab::AnnuityForecastTab(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("AnnuityForecastTab"));
    m_count = NamedControls::editableList(QStringLiteral("cboAnnuityCount"), {"1", "2", "3", "6", "12"});
    m_count->setEditText(QStringLiteral("1"));
    m_unit = NamedControls::editableList(QStringLiteral("cboAnnuityUnit"), periodUnits());
    m_unit->setEditText(QStringLiteral("年"));
    QPushButton *run = NamedControls::button(QStringLiteral("cmdAnnuityForecast"), QStringLiteral("予定を計算"));
    run->setToolTip(QStringLiteral("本日から←以内に納付期限が来る年金と商標の更新を、登録日と納付済みの年分から計算します。"));
    m_period = new QLabel;
    m_period->setObjectName(QStringLiteral("lblAnnuityPeriod"));
    m_rows = table(QStringLiteral("DataGridAnnuity"), AnnuityForecast::columns());
    m_totals = table(QStringLiteral("DataGridAnnuityTotals"), {QStringLiteral("合計"), QStringLiteral("金額")});
    m_totals->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_chart = new MonthBarChart;
    m_chart->setToolTip(QStringLiteral("納付期限日の月ごとの金額"));
    m_report = NamedControls::button(QStringLiteral("cmdAnnuityReport"), QStringLiteral("レポート"));
    m_report->setToolTip(QStringLiteral("年金の予定を印刷し、PDFに保存できるレポートにします。"));
    m_csv = NamedControls::button(QStringLiteral("cmdAnnuityCsv"), QStringLiteral("CSVに書き出す..."));

    auto *periodRow = new QHBoxLayout;
    periodRow->addWidget(new QLabel(QStringLiteral("本日から")));
    periodRow->addWidget(m_count);
    periodRow->addWidget(m_unit);
    periodRow->addWidget(new QLabel(QStringLiteral("以内")));
    periodRow->addWidget(run);
    periodRow->addStretch(1);
    auto *totalsRow = new QHBoxLayout;
    totalsRow->addWidget(m_chart, 3);
    totalsRow->addWidget(m_totals, 2);
    // The tab lives in the list window, narrow beside the main window: its tables scroll.
    for (QTableWidget *grid : {m_rows, m_totals})
        grid->setMinimumWidth(grid->fontMetrics().height() * 6);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_csv);
    buttons->addStretch(1);
    buttons->addWidget(m_report);

    auto *layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    layout->addLayout(periodRow);
    layout->addWidget(m_period);
    layout->addWidget(m_rows, 3);
    layout->addLayout(totalsRow, 2);
    layout->addLayout(buttons);

    connect(run, &QPushButton::clicked, this, &AnnuityForecastTab::forecast);
    connect(m_report, &QPushButton::clicked, this, &AnnuityForecastTab::showReport);
    connect(m_csv, &QPushButton::clicked, this, &AnnuityForecastTab::exportCsv);
    showForecast();
}

void AnnuityForecastTab::forecast()
{
    const QDate today = UiServices::clock().today();
    // The period is counted as the deadline search counts its own.
    DeadlineSearch period(Connection::name);
    QString error;
    if (!period.setPeriodFromCount(m_count->currentText(), m_unit->currentText(), today, &error)) {
        UiServices::messages().warn(QStringLiteral("年金の予定を計算できません。") + error);
        return;
    }
    // A large register takes a moment: the window keeps answering, shows how far the forecast
    // is, and can stop it (the forecast shown before stays).
    QProgressDialog progress(QStringLiteral("年金の予定を計算しています…"), QStringLiteral("中止"), 0, kProgressSteps, this);
    progress.setWindowModality(Qt::ApplicationModal);
    progress.setMinimumDuration(kProgressDelayMs);
    QElapsedTimer sinceShown;
    sinceShown.start();
    AnnuityForecast forecast;
    const bool done = forecast.run(Connection::name, period.start(), period.end(), today, &error, [&](int applications, int all) {
        if (sinceShown.elapsed() >= kProgressEveryMs) {
            progress.setValue(all > 0 ? int(qint64(applications) * kProgressSteps / all) : kProgressSteps);
            sinceShown.restart();
        }
        return !progress.wasCanceled();
    });
    progress.reset();
    if (!done) {
        if (!error.isEmpty())
            UiServices::messages().warn(QStringLiteral("年金の予定を計算できません。") + error);
        return;
    }
    m_forecast = std::move(forecast);
    m_forecasted = true;
    showForecast();
}

void AnnuityForecastTab::showForecast()
{
    m_report->setEnabled(m_forecasted);
    m_csv->setEnabled(m_forecasted);
    if (!m_forecasted)
        return;
    m_period->setText(JapaneseDate::label(m_forecast.from()) + QStringLiteral("　～　") + JapaneseDate::label(m_forecast.to()));
    const QList<AnnuityForecast::Row> &rows = m_forecast.rows();
    m_rows->setRowCount(int(rows.size()));
    const int amountColumn = int(AnnuityForecast::columns().indexOf(QStringLiteral("金額")));
    for (int r = 0; r < rows.size(); ++r) {
        const QStringList cells = AnnuityForecast::cells(rows.at(r));
        for (int c = 0; c < cells.size(); ++c) {
            if (c == amountColumn)
                put(m_rows, r, c, rows.at(r).amount ? OfficialFee::yen(*rows.at(r).amount) : QString(),
                    Qt::AlignRight | Qt::AlignVCenter);
            else
                put(m_rows, r, c, cells.at(c));
        }
    }
    m_rows->resizeColumnsToContents();

    QList<std::pair<QString, qint64>> totals{{QStringLiteral("合計"), m_forecast.total()}};
    for (auto it = m_forecast.totalsByYear().begin(); it != m_forecast.totalsByYear().end(); ++it)
        totals.append({QStringLiteral("%1年").arg(it.key()), it.value()});
    for (auto it = m_forecast.totalsByApplicant().begin(); it != m_forecast.totalsByApplicant().end(); ++it)
        totals.append({it.key(), it.value()});
    m_totals->setRowCount(int(totals.size()));
    for (int r = 0; r < totals.size(); ++r) {
        put(m_totals, r, 0, totals.at(r).first);
        put(m_totals, r, 1, OfficialFee::yen(totals.at(r).second), Qt::AlignRight | Qt::AlignVCenter);
    }
    m_totals->resizeColumnToContents(1);
    m_chart->setMonths(m_forecast.totalsByMonth());
}

void AnnuityForecastTab::showReport()
{
    auto *preview = new ReportPreview(AnnuityForecastReport::of(m_forecast, UiServices::clock().today()), window());
    preview->show();
}

void AnnuityForecastTab::exportCsv()
{
    ExportFile::Request request;
    request.title = QStringLiteral("CSVに書き出す");
    request.proposedName = QStringLiteral("年金の予定.csv");
    request.filter = QStringLiteral("CSV ファイル (*.csv)");
    request.bytes = m_forecast.csv();
    request.entries = int(m_forecast.rows().size());
    request.note = QStringLiteral("合計と年別・出願人別の合計も書き出しました。");
    ExportFile::save(request);
}
