#include "common/AppFolder.h"
#include "common/SysIni.h"
#include "app/gui/MainApp.h"
#include "support/FixedClock.h"
#include "support/ScriptedMessages.h"
#include "support/ScriptedPickers.h"
#include "common/UiServices.h"
#include "data/Schema.h"
#include "entry/gui/DateDragLabel.h"
#include "entry/gui/DateInput.h"
#include "support/MainWindowFixture.h"
#include "support/TestDatabase.h"
#include "support/WindowInput.h"

#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTextEdit>
#include <QUrl>
#include <QtTest>

#include <memory>

// What the main window's boxes take: drops, and the focus after a refused date.
class TestMainAppBoxes : public QObject, MainWindowFixture
{
    Q_OBJECT

    template<typename T = QWidget>
    static T *control(MainApp &w, const QString &name) { return w.findChild<T *>(name); }
    static void click(MainApp &w, const char *name) { control<QPushButton>(w, QString::fromLatin1(name))->click(); }

private slots:
    void init()
    {
        QVERIFY(reset());
        TestDatabase::insert(Schema::applications, {{"出願ID", 1}, {"整理番号", "P2005-0001"}, {"客先整理番号", "K-7"}});
    }
    void cleanup() { db.reset(); }

    void calendarDateGoesOnlyIntoDateBoxes_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("after"); // the box's text after the drop

        QTest::newRow("整理番号") << "txt整理番号" << "P2005-0001";
        QTest::newRow("客先整理番号") << "txt客先整理番号" << "K-7";
        QTest::newRow("備考, several lines") << "txt備考" << "";
        QTest::newRow("出願日") << "txt出願日" << "2026/12/15";
        QTest::newRow("権利存続期間満了日, on the annuity tab") << "txt権利存続期間満了日" << "2026/12/15";
    }

    void calendarDateGoesOnlyIntoDateBoxes()
    {
        QFETCH(QString, box);
        QFETCH(QString, after);
        auto w = start();
        QVERIFY(w);
        click(*w, "Command7");
        click(*w, "Command3");
        auto *dateLabel = w->findChild<DateInput *>()->findChild<DateDragLabel *>(QStringLiteral("Label1"));
        const std::unique_ptr<QMimeData> date(dateLabel->dragData());
        QWidget *target = control(*w, box);
        for (QTabWidget *tabs = control<QTabWidget>(*w, QStringLiteral("SSTab1")); !target->isVisible();)
            tabs->setCurrentIndex(tabs->currentIndex() + 1);

        const bool dateBox = box.endsWith(u'日');
        QCOMPARE(WindowInput::drag(target, *date, true), dateBox);
        const QString text = qobject_cast<QLineEdit *>(target) ? qobject_cast<QLineEdit *>(target)->text()
                                                               : qobject_cast<QPlainTextEdit *>(target)->toPlainText();
        QCOMPARE(text, after);
        QVERIFY2(messages.shown().isEmpty(), qPrintable(messages.texts().join(u'\n')));
    }

    void filesDroppedOverAnyBoxReachTheImport_data()
    {
        QTest::addColumn<QString>("over");
        QTest::addColumn<bool>("editing");

        QTest::newRow("整理番号") << "txt整理番号" << false;
        QTest::newRow("出願日, a date box") << "txt出願日" << false;
        QTest::newRow("出願日 while editing") << "txt出願日" << true;
        QTest::newRow("備考 while editing") << "txt備考" << true;
        QTest::newRow("the condition") << "TempSQL" << false;
        QTest::newRow("the status line") << "Label2" << false;
    }

    void filesDroppedOverAnyBoxReachTheImport()
    {
        QFETCH(QString, over);
        QFETCH(bool, editing);
        auto w = start();
        QVERIFY(w);
        if (editing)
            click(*w, "Command7");
        // File managers offer the paths as text as well.
        QMimeData files;
        files.setUrls({QUrl::fromLocalFile(db->folder() + QStringLiteral("/明細書.htm"))});
        files.setText(db->folder() + QStringLiteral("/明細書.htm"));
        messages.queueAnswer(Messages::Answer::No);

        QVERIFY(WindowInput::drag(control(*w, over), files, true));
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("新規追加分として情報を取り込みます。よろしいですか？")});
        QCOMPARE(messages.shown().first().title, QStringLiteral("Htmファイル取り込み"));
        QCOMPARE(control<QLineEdit>(*w, QStringLiteral("txt整理番号"))->text(), QStringLiteral("P2005-0001"));
    }

    void refusedDateBringsItsTabForward_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("tab");

        QTest::newRow("審査請求日 from 出願データ") << "txt審査請求日" << 1;
        QTest::newRow("権利存続期間満了日 from 出願データ") << "txt権利存続期間満了日" << 3;
    }

    void refusedDateBringsItsTabForward()
    {
        QFETCH(QString, box);
        QFETCH(int, tab);
        auto w = start();
        QVERIFY(w);
        click(*w, "Command7");
        auto *tabs = control<QTabWidget>(*w, QStringLiteral("SSTab1"));
        tabs->setCurrentIndex(0);
        auto *refused = control<QLineEdit>(*w, box);
        refused->setText(QStringLiteral("2024/2/30"));
        QVERIFY(WindowInput::focus(control(*w, QStringLiteral("txt整理番号"))));
        click(*w, "cmdUpdate");

        QCOMPARE(messages.texts(), QStringList{QStringLiteral("日付形式入力が間違っています。")});
        QCOMPARE(tabs->currentIndex(), tab);
        QVERIFY(refused->isVisible());
        QVERIFY(refused->text().isEmpty());
        QVERIFY(refused->hasFocus());
    }
};

QTEST_MAIN(TestMainAppBoxes)
#include "window_tst_MainAppBoxes.moc"
