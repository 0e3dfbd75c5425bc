#include "support/FixedClock.h"
#include "common/JapaneseDate.h"
#include "support/ScriptedMessages.h"
#include "support/ScriptedPickers.h"
#include "common/UiServices.h"
#include "entry/gui/DateDragLabel.h"
#include "entry/gui/DateInput.h"
#include "support/WindowInput.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QTableView>
#include <QTextCharFormat>
#include <QtTest>

#include <memory>

namespace {

struct DateWindow
{
    DateInput window;

    DateWindow() { window.show(); }

    template<typename T>
    T *control(const char *name) { return window.findChild<T *>(QString::fromUtf8(name)); }
    QString label() { return control<DateDragLabel>("Label1")->text(); }
    QDate shown() { return control<QCalendarWidget>("MonthView1")->selectedDate(); }
    void calculate(const QString &amount, const QString &unit)
    {
        control<QComboBox>("Combo2")->setEditText(amount);
        control<QComboBox>("Combo3")->setEditText(unit);
        control<QPushButton>("cmdfuture")->click();
    }
};

} // namespace

class TestDateInput : public QObject
{
    Q_OBJECT

    ScriptedMessages m_messages;
    ScriptedPickers m_pickers;
    FixedClock m_clock{QDate(2024, 1, 5)};

private slots:
    void initTestCase() { UiServices::install(&m_messages, &m_pickers, &m_clock); }
    void init()
    {
        m_messages.clear();
        m_clock.set(QDate(2024, 1, 5));
    }

    void opensAtTodayWrittenWithoutLeadingZeros()
    {
        DateWindow h;
        QCOMPARE(h.window.windowTitle(), QStringLiteral("日付入力支援"));
        QCOMPARE(h.shown(), QDate(2024, 1, 5));
        QCOMPARE(h.label(), QStringLiteral("2024/1/5"));
        QCOMPARE(h.control<QComboBox>("Combo2")->currentText(), QString());
        QCOMPARE(h.control<QComboBox>("Combo3")->currentText(), QStringLiteral("日"));
    }

    void calculatesAhead_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("label"); // as before when the calculation is refused
        QTest::addColumn<QString>("message");

        QTest::newRow("30 days") << "30" << "日" << "2024/4/30" << "";
        QTest::newRow("one month back") << "-1" << "月" << "2024/2/29" << "";
        QTest::newRow("two weeks back, full-width") << "－２" << "週" << "2024/3/17" << "";
        QTest::newRow("a year") << "1" << "年" << "2025/3/31" << "";
        QTest::newRow("empty amount") << "" << "ヶ月" << "2024/3/31" << "";
        QTest::newRow("fractional amount") << "1.5" << "日" << "2024/3/31" << "整数";
        QTest::newRow("amount abc") << "abc" << "日" << "2024/3/31" << "整数";
        QTest::newRow("unit no period") << "3" << "ヶ月" << "2024/3/31" << "単位";
        QTest::newRow("beyond the calendar") << "8000" << "年" << "2024/3/31" << "範囲";
    }

    void calculatesAhead()
    {
        QFETCH(QString, amount);
        QFETCH(QString, unit);
        QFETCH(QString, label);
        QFETCH(QString, message);
        m_clock.set(QDate(2024, 3, 31));
        DateWindow h;
        h.calculate(amount, unit);
        QCOMPARE(h.label(), label);
        QCOMPARE(h.shown(), *JapaneseDate::parse(label));
        QCOMPARE(m_messages.shown().size(), message.isEmpty() ? 0 : 1);
        if (!message.isEmpty()) {
            QVERIFY2(m_messages.shown().first().text.contains(message), qPrintable(m_messages.shown().first().text));
            QCOMPARE(m_messages.shown().first().icon, Messages::Icon::Warning);
        }
    }

    void typedAmountIsTheAmountUsed_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("label");

        QTest::newRow("1 month, where 15 is offered") << "1" << "月" << "2024/2/5";
        QTest::newRow("4 weeks, where 45 is offered") << "4" << "週" << "2024/2/2";
        QTest::newRow("-3 days") << "-3" << "日" << "2024/1/2";
    }

    void typedAmountIsTheAmountUsed()
    {
        QFETCH(QString, amount);
        QFETCH(QString, unit);
        QFETCH(QString, label);
        DateWindow h;
        auto *unitBox = h.control<QComboBox>("Combo3");
        unitBox->setEditText(unit);
        auto *amountBox = h.control<QComboBox>("Combo2");
        QVERIFY(WindowInput::focus(amountBox));
        QTest::keyClicks(amountBox, amount);
        QTest::keyClick(amountBox, Qt::Key_Tab);
        QCOMPARE(amountBox->currentText(), amount);
        QCOMPARE(unitBox->currentText(), unit);
        h.control<QPushButton>("cmdfuture")->click();
        QCOMPARE(h.label(), label);
    }

    void backToTodayAfterCalculations()
    {
        DateWindow h;
        h.calculate(QStringLiteral("90"), QStringLiteral("日"));
        h.calculate(QStringLiteral("2"), QStringLiteral("年"));
        QCOMPARE(h.label(), QStringLiteral("2026/4/4"));
        h.control<QPushButton>("cmdtoday")->click();
        QCOMPARE(h.label(), QStringLiteral("2024/1/5"));
        QCOMPARE(h.shown(), QDate(2024, 1, 5));
    }

    void dragCarriesThePickedDateAsWritten()
    {
        DateWindow h;
        h.control<QCalendarWidget>("MonthView1")->setSelectedDate(QDate(2024, 12, 5));
        QCOMPARE(h.label(), QStringLiteral("2024/12/5"));
        const std::unique_ptr<QMimeData> data(h.control<DateDragLabel>("Label1")->dragData());
        QCOMPARE(data->text(), QStringLiteral("2024/12/5"));
        QCOMPARE(data->formats(), QStringList{QStringLiteral("text/plain")});
    }

    void closedDaysAreMarkedAndNamed()
    {
        DateWindow h;
        auto *calendar = h.control<QCalendarWidget>("MonthView1");
        auto *closedDay = h.control<QLabel>("lblClosedDay");
        QCOMPARE(closedDay->text(), QString()); // 2024/1/5 is an open Friday
        QCOMPARE(calendar->dateTextFormat(QDate(2024, 1, 8)).toolTip(), QStringLiteral("成人の日"));
        QCOMPARE(calendar->dateTextFormat(QDate(2024, 1, 2)).toolTip(), QStringLiteral("年末年始"));
        QCOMPARE(calendar->dateTextFormat(QDate(2024, 1, 6)).toolTip(), QStringLiteral("土曜日"));
        QVERIFY(calendar->dateTextFormat(QDate(2024, 1, 9)).toolTip().isEmpty());
        // Pointing at a day shows its name: the calendar's cells carry it.
        const QAbstractItemModel *cells = calendar->findChild<QTableView *>()->model();
        QStringList tips;
        for (int row = 0; row < cells->rowCount(); ++row)
            for (int column = 0; column < cells->columnCount(); ++column)
                tips << cells->index(row, column).data(Qt::ToolTipRole).toString();
        QVERIFY(tips.contains(QStringLiteral("成人の日")));

        calendar->setSelectedDate(QDate(2024, 1, 8));
        QCOMPARE(closedDay->text(), QStringLiteral("成人の日（閉庁日）"));
        QCOMPARE(h.label(), QStringLiteral("2024/1/8"));
        // Another month marks its own days, and forgets the last month's.
        calendar->setSelectedDate(QDate(2025, 5, 6));
        QCOMPARE(closedDay->text(), QStringLiteral("振替休日（閉庁日）"));
        QCOMPARE(calendar->dateTextFormat(QDate(2025, 5, 3)).toolTip(), QStringLiteral("憲法記念日"));
        QVERIFY(calendar->dateTextFormat(QDate(2024, 1, 8)).toolTip().isEmpty());
    }

    void openingAgainBringsTheSameWindowForward()
    {
        QWidget owner;
        owner.show();
        DateInput *first = DateInput::open(&owner);
        first->findChild<QComboBox *>(QStringLiteral("Combo2"))->setEditText(QStringLiteral("7"));
        QCOMPARE(DateInput::open(&owner), first);
        QCOMPARE(first->findChild<QComboBox *>(QStringLiteral("Combo2"))->currentText(), QStringLiteral("7"));

        const QPointer<DateInput> closed = first;
        first->close();
        DateInput *next = DateInput::open(&owner);
        QVERIFY(next != closed.data());
        QCOMPARE(next->findChild<QComboBox *>(QStringLiteral("Combo2"))->currentText(), QString());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(closed.isNull()); // a closed window goes away
    }
};

QTEST_MAIN(TestDateInput)
#include "window_tst_DateInput.moc"
