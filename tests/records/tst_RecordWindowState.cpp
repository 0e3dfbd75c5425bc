/*
 * Checks the rules of RecordWindowState without a window or a database: what a phase and mode
 * offer, when editing may be switched, how the next number is found or refused, how the total
 * follows the actions, and which date text is reported before a store. A state is brought into
 * position by calling actions such as added() or switchEditing() and is then read back through its
 * getters. The offers are compared as short words, so one string covers all eleven flags.
 */
#include "records/RecordWindowState.h"

#include <QtTest>

using Mode = RecordWindowState::Mode;
using Phase = RecordWindowState::Phase;

class TestRecordWindowState : public QObject
{
    Q_OBJECT

    static RecordWindowState inPhase(Phase phase, Mode mode)
    {
        RecordWindowState state(QStringLiteral("出願ID"), 32767);
        if (phase == Phase::Editing)
            state.switchEditing();
        else if (phase == Phase::Adding)
            state.added();
        // The mode is set last, so that the row for a viewer entered while editing really starts
        // from an edit under way; canSwitchEditing() refuses once the viewer mode is on.
        state.setMode(mode);
        return state;
    }

    // Offers as a word of letters, so that a table row reads at a glance:
    // U unlocked boxes, N navigation buttons, M navigation menu, A add, D delete, S store,
    // C cancel, E edit switch, I entry dialogs, X editing commands, B administrator buttons.
    static QString letters(const RecordWindowState::Offers &o)
    {
        QString word;
        // The order of the pairs fixes the order of the letters, so expected words have to be
        // spelled in it: U, N, M, A, D, S, C, E, I, X, B. A flag added in the middle shifts the
        // letters of the rows that have it.
        const std::pair<bool, char> flags[] = {{o.boxesUnlocked, 'U'}, {o.navigation, 'N'}, {o.navigationMenu, 'M'},
                                               {o.add, 'A'}, {o.remove, 'D'}, {o.store, 'S'}, {o.cancel, 'C'},
                                               {o.editSwitch, 'E'}, {o.entryDialogs, 'I'}, {o.editingCommands, 'X'},
                                               {o.administratorButtons, 'B'}};
        for (const auto &[on, letter] : flags) {
            if (on)
                word += QLatin1Char(letter);
        }
        return word;
    }

private slots:
    void offersFollowPhaseModeAndRows_data()
    {
        QTest::addColumn<Phase>("phase");
        QTest::addColumn<Mode>("mode");
        QTest::addColumn<bool>("hasRows");
        QTest::addColumn<bool>("hasCurrent");
        QTest::addColumn<QString>("offers");
        QTest::newRow("browsing") << Phase::Browsing << Mode::Administrator << true << true << "NMADEIB";
        // Nothing to edit: no unlocking, no entries for a docket that belongs to no application.
        QTest::newRow("browsing an empty selection") << Phase::Browsing << Mode::Administrator << false << false << "AB";
        // Against browsing, the navigation buttons, add and delete go, while the navigation menu
        // stays; adding takes the menu and the edit switch away as well.
        QTest::newRow("editing") << Phase::Editing << Mode::Administrator << true << true << "UMSCEIXB";
        QTest::newRow("adding: no way off the new row but store and cancel") << Phase::Adding << Mode::Administrator << true << true << "USCIXB";
        // The table holds no stored row, but the new row is the current one, so the offers equal
        // those of adding among other rows.
        QTest::newRow("adding into an empty table") << Phase::Adding << Mode::Administrator << false << true << "USCIXB";
        QTest::newRow("viewer") << Phase::Browsing << Mode::Viewer << true << true << "NM";
        // The phase is still Editing here, but the viewer mode outranks it: the word is the same
        // as for a browsing viewer, with no unlocked boxes, store or cancel.
        QTest::newRow("viewer entered while editing locks") << Phase::Editing << Mode::Viewer << true << true << "NM";
    }
    void offersFollowPhaseModeAndRows()
    {
        QFETCH(Phase, phase);
        QFETCH(Mode, mode);
        QFETCH(bool, hasRows);
        QFETCH(bool, hasCurrent);
        QFETCH(QString, offers);
        QCOMPARE(letters(inPhase(phase, mode).offers(hasRows, hasCurrent)), offers);
    }

    void editSwitchIsRefusedWithoutARowWhileAddingAndToViewers()
    {
        RecordWindowState state(QStringLiteral("出願ID"), 32767);
        QVERIFY(!state.canSwitchEditing(false));
        QVERIFY(state.canSwitchEditing(true));
        state.added();
        QVERIFY(!state.canSwitchEditing(true));
        // Calling the switch during an add changes nothing, so a new row cannot slip into the
        // editing phase without being stored or cancelled.
        state.switchEditing();
        QCOMPARE(state.phase(), Phase::Adding);
        // The add is finished first, so that the refusal below tests the viewer mode and not an
        // add still under way.
        state.stored();
        state.setMode(Mode::Viewer);
        QVERIFY(!state.canSwitchEditing(true));
    }

    void newNumberAndItsLimit_data()
    {
        QTest::addColumn<int>("highest");
        QTest::addColumn<int>("total");
        QTest::addColumn<int>("number");
        QTest::addColumn<bool>("refused");
        // The number is the highest one plus 1, and gaps are not filled: 57 with only three rows
        // gives 58, not 4. Either the highest number or the total reaching 32767 causes a refusal,
        // and the number is worked out even then, as 32768 and 21 show.
        QTest::newRow("empty table") << 0 << 0 << 1 << false;
        QTest::newRow("gaps up to 57") << 57 << 3 << 58 << false;
        QTest::newRow("last number free") << 32766 << 10 << 32767 << false;
        QTest::newRow("highest number taken") << 32767 << 10 << 32768 << true;
        QTest::newRow("table full") << 20 << 32767 << 21 << true;
    }
    void newNumberAndItsLimit()
    {
        QFETCH(int, highest);
        QFETCH(int, total);
        QFETCH(int, number);
        QFETCH(bool, refused);
        RecordWindowState state(QStringLiteral("出願ID"), 32767);
        state.setTotalCount(total);
        const RecordWindowState::NewNumber result = state.newNumber(highest);
        QCOMPARE(result.number, number);
        QCOMPARE(!result.refusal.isEmpty(), refused);
        // The refusal is built from the column name and the limit given to the constructor.
        if (refused)
            QCOMPARE(result.refusal, QStringLiteral("出願IDが上限の32767に達しているため、これ以上追加できません。"));
    }

    void totalCountFollowsAddCancelStoreAndDelete()
    {
        RecordWindowState state(QStringLiteral("顧客ID"), 32767);
        state.setTotalCount(5);
        state.added();
        // The new row counts from added() on, so stored() later leaves the total alone and
        // cancelled(true) takes the row off again.
        QCOMPARE(state.totalCount(), 6);
        state.cancelled(true);
        QCOMPARE(state.totalCount(), 5);
        state.added();
        state.stored();
        QCOMPARE(state.totalCount(), 6);
        state.switchEditing();
        state.cancelled(false); // an edit cancelled leaves the count
        QCOMPARE(state.totalCount(), 6);
        QCOMPARE(state.phase(), Phase::Browsing);
        state.deleted();
        QCOMPARE(state.totalCount(), 5);
        // Without an argument deleted() takes off one row; here three go at once, 5 - 3 = 2.
        state.deleted(3); // a bulk deletion
        QCOMPARE(state.totalCount(), 2);
    }

    void storeCheckReportsTheFirstBadDateInWindowOrder_data()
    {
        QTest::addColumn<QStringList>("texts"); // 出願日, 備考, 公開日, 優先日 in the window's order
        QTest::addColumn<QString>("column");
        // An empty result means there is nothing to report. Text of spaces alone counts as blank,
        // and 備考 is no date column, so its text is not checked.
        QTest::newRow("all fine, blanks allowed") << QStringList{"2012/4/5", "not a date", "", "  "} << "";
        QTest::newRow("only date columns count") << QStringList{"", "2012/13/1", "", ""} << "";
        QTest::newRow("first of two in window order") << QStringList{"", "", "2012/13/1", "x"} << "公開日";
        // The first text is a valid era date, while the third names 30 February, a day that does
        // not exist.
        QTest::newRow("era dates are dates") << QStringList{"平成15年3月10日", "", "令和 5年 2月30日", ""} << "公開日";
    }
    void storeCheckReportsTheFirstBadDateInWindowOrder()
    {
        QFETCH(QStringList, texts);
        QFETCH(QString, column);
        const QStringList columns = {"出願日", "備考", "公開日", "優先日"};
        QList<DateCheck::Box> boxes;
        // Names and texts are paired by position, so each table row has to give exactly four texts
        // in the order of columns.
        for (int i = 0; i < columns.size(); ++i)
            boxes.append({columns[i], texts[i]});
        QCOMPARE(RecordWindowState::firstMalformedDate(boxes), column);
    }

    void modeFlagOfTheSettings()
    {
        QCOMPARE(RecordWindowState::modeFromFlag(1), Mode::Viewer);
        QCOMPARE(RecordWindowState::modeFromFlag(0), Mode::Administrator);
        // Only 1 means viewer. Any other flag, such as 7, is read as administrator and would be
        // written back as 0.
        QCOMPARE(RecordWindowState::modeFromFlag(7), Mode::Administrator);
        QCOMPARE(RecordWindowState::flagOf(Mode::Viewer), 1);
        QCOMPARE(RecordWindowState::flagOf(Mode::Administrator), 0);
    }
};

QTEST_GUILESS_MAIN(TestRecordWindowState)
#include "tst_RecordWindowState.moc"
