#include "support/CsvReadBack.h"
#include "support/MainWindowFixture.h"

#include "data/Schema.h"
#include "deadlines/gui/RegisterCheckWindow.h"

#include <QAction>
#include <QFile>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

class TestRegisterCheckWindow : public QObject, MainWindowFixture
{
    Q_OBJECT

    static QString cell(QTableView *grid, int row, int column)
    {
        return grid->model()->index(row, column).data().toString();
    }

private slots:
    void init()
    {
        QVERIFY(reset());
        // A divisional counted from its own filing date, and an entry due on a Sunday.
        TestDatabase::insert(Schema::applications, {{"出願ID", 1}, {"整理番号", "Z-1"}, {"四法", "特許願"}});
        TestDatabase::insert(Schema::applications, {{"出願ID", 2}, {"整理番号", "D-1"}, {"四法", "特許願"}, {"分類", "分割"},
                                                    {"優先日", "2020/1/10"}, {"出願日", "2022/6/1"}, {"審査請求期限日", "2025/6/2"}});
        TestDatabase::insert(Schema::intermediate, {{"整理番号", "D-1"}, {"内容", "審尋"}, {"期限日", "2024/3/10"}});
    }
    void cleanup() { db.reset(); }

    void listsTheDisagreementsChecksAgainAndExports()
    {
        auto w = start();
        QVERIFY(w);
        QAction *menu = w->findChild<QAction *>(QStringLiteral("mnuCheck"));
        QVERIFY(menu);
        QCOMPARE(menu->text(), QStringLiteral("期限の点検(&C)"));
        menu->trigger();
        auto *window = w->findChild<RegisterCheckWindow *>();
        QVERIFY(window && window->isVisible());
        QCOMPARE(window->windowTitle(), QStringLiteral("期限の点検"));
        auto *grid = window->findChild<QTableView *>(QStringLiteral("gridFindings"));
        auto *summary = window->findChild<QLabel *>(QStringLiteral("lblSummary"));
        QCOMPARE(grid->model()->rowCount(), 2);
        QCOMPARE(grid->model()->headerData(5, Qt::Horizontal).toString(), QStringLiteral("理由"));
        QCOMPARE(cell(grid, 0, 2), QStringLiteral("審査請求期限日"));
        QCOMPARE(cell(grid, 0, 4), QStringLiteral("2023-01-10"));
        QCOMPARE(cell(grid, 1, 4), QStringLiteral("2024-03-11"));
        QCOMPARE(summary->text(), QStringLiteral("法定の期限と異なる期限が2件あります。"));
        const QModelIndex reason = grid->model()->index(1, 5);
        QCOMPARE(reason.data(Qt::ToolTipRole).toString(), reason.data().toString());
        QVERIFY(reason.data().toString().startsWith(QStringLiteral("中間処理「審尋」の期限日")));

        // 詳細 brings the row's application into the main window.
        auto *docket = w->findChild<QLineEdit *>(QStringLiteral("txt整理番号"));
        QCOMPARE(docket->text(), QStringLiteral("Z-1"));
        grid->setCurrentIndex(grid->model()->index(1, 0));
        window->findChild<QPushButton *>(QStringLiteral("cmdDetails"))->click();
        QCOMPARE(docket->text(), QStringLiteral("D-1"));
        QVERIFY(messages.shown().isEmpty());

        // The clerk mends the examination deadline elsewhere; checking again finds one left.
        TestDatabase::scalar(QStringLiteral("update 出願管理 set 審査請求期限日 = '2023-01-10'"));
        window->findChild<QPushButton *>(QStringLiteral("cmdCheck"))->click();
        QCOMPARE(grid->model()->rowCount(), 1);
        QCOMPARE(summary->text(), QStringLiteral("法定の期限と異なる期限が1件あります。"));

        QTemporaryDir out;
        const QString path = out.filePath(QStringLiteral("check.csv"));
        pickers.queuePath(path);
        window->findChild<QPushButton *>(QStringLiteral("cmdExport"))->click();
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QJsonArray read = CsvReadBack::lines(file.readAll());
        QVERIFY(!read.isEmpty());
        QCOMPARE(read.size(), 2);
        QCOMPARE(read.at(0).toArray().at(3).toString(), QStringLiteral("登録値"));
        QCOMPARE(read.at(1).toArray().at(1).toString(), QStringLiteral("D-1"));
        QCOMPARE(read.at(1).toArray().at(4).toString(), QStringLiteral("2024-03-11"));
        QVERIFY(read.at(1).toArray().at(5).toString().contains(QStringLiteral("日曜日")));
    }
};

QTEST_MAIN(TestRegisterCheckWindow)
#include "window_tst_RegisterCheckWindow.moc"
