#include "common/SystemError.h"

#include <QtTest>

#include <cerrno>
#include <clocale>
#include <string>

// A message about a failed file operation is Japanese on a Japanese desk, the system's reason in
// it too (「…を作成できません（ディスクに空き…）」), not an English phrase inside Japanese text.
class TestSystemError : public QObject
{
    Q_OBJECT

private slots:
    void theReasonIsInTheDesksLanguage_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("words");
        QTest::newRow("a full disk") << ENOSPC << QStringLiteral("空き");
        QTest::newRow("no right") << EACCES << QStringLiteral("許可");
        QTest::newRow("a folder") << EISDIR << QStringLiteral("ディレクトリ");
    }
    void theReasonIsInTheDesksLanguage()
    {
        QFETCH(int, number);
        QFETCH(QString, words);
        const std::string was = std::setlocale(LC_ALL, nullptr);
        // The install step generates the locale; a machine without it cannot show the case.
        if (!std::setlocale(LC_ALL, "ja_JP.UTF-8"))
            QSKIP("the ja_JP.UTF-8 locale is not generated here");
        const QString reason = systemError(number);
        std::setlocale(LC_ALL, was.c_str());
        QVERIFY2(reason.contains(words), qPrintable(reason));
    }
};

QTEST_APPLESS_MAIN(TestSystemError)
#include "tst_SystemError.moc"
