#include "deadlines/LegalDeadlineColumn.h"

#include <QtTest>

class TestLegalDeadlineColumn : public QObject
{
    Q_OBJECT

private slots:
    void ofStored_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QDate>("legal"); // invalid: nothing to name
        QTest::newRow("stored form on a Sunday") << QVariant("2024-03-10") << QDate(2024, 3, 11);
        QTest::newRow("typed form in golden week") << QVariant("2025/5/3") << QDate(2025, 5, 7);
        QTest::newRow("year end") << QVariant("2025-12-29") << QDate(2026, 1, 5);
        QTest::newRow("open day") << QVariant("2024-03-11") << QDate();
        QTest::newRow("null") << QVariant() << QDate();
        QTest::newRow("not a date") << QVariant("未定") << QDate();
    }
    void ofStored()
    {
        QFETCH(QVariant, stored);
        QFETCH(QDate, legal);
        QCOMPARE(LegalDeadlineColumn::ofStored(stored), legal);
    }
};

QTEST_APPLESS_MAIN(TestLegalDeadlineColumn)
#include "tst_LegalDeadlineColumn.moc"
