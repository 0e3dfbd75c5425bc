/*
 * Builds the program's message boxes and its folder dialog through WidgetMessages and
 * WidgetPickers, shows them without a modal loop and measures the widgets once they are laid out.
 * Each test makes its own box or dialog, lets the event loop settle where geometry matters, and
 * then looks up the inner label, text edit or list. The font is fixed once before the tests,
 * because the compared widths and heights depend on it.
 */
#include "common/gui/WidgetMessages.h"
#include "common/gui/WidgetPickers.h"

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QStyle>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QtTest>

// The message boxes and the folder dialog of the running program, built as they are shown and
// measured without being run.
class TestWidgetServices : public QObject
{
    Q_OBJECT

    static void settle()
    {
        // Showing a widget posts part of its layout work as events, and handling one can post
        // another, so several rounds run before geometry is read.
        for (int i = 0; i < 10; ++i)
            QCoreApplication::processEvents();
    }

private slots:
    void initTestCase()
    {
        QFont font = QApplication::font();
        font.setFamilies({QStringLiteral("Noto Sans CJK JP")});
        font.setPointSizeF(9.0);
        QApplication::setFont(font);
    }

    void messageBoxShowsTitleAndTextWhole_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("title");
        QTest::newRow("a short text under the program's title") << "パス名が無効です。" << "Harvelon";
        // A run of 1,500 letters has no ordinary place to wrap, so the box stays within the screen
        // only if break points are put into the text.
        QTest::newRow("a word of 1,500 letters")
            << QStringLiteral("[特許出願人] * %1 はありませんでした。").arg(QString(1500, u'A')) << "検索結果";
        QTest::newRow("a long path") << QStringLiteral("ヘルプファイル「/home/office/%1/HarvelonHelp.html」が見つかりません。").arg(QString(300, u'x'))
                                     << "Harvelon";
    }
    void messageBoxShowsTitleAndTextWhole()
    {
        QFETCH(QString, text);
        QFETCH(QString, title);
        const std::unique_ptr<QMessageBox> box = WidgetMessages::box({text, title, Messages::Icon::Warning});
        box->show();
        settle();
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        QVERIFY2(box->frameGeometry().width() <= screen.width(), qPrintable(QString::number(box->width())));
        QVERIFY2(box->frameGeometry().height() <= screen.height(), qPrintable(QString::number(box->height())));
        // The title beside three title-bar buttons.
        const int titleBar = box->style()->pixelMetric(QStyle::PM_TitleBarHeight);
        QVERIFY2(box->width() >= box->fontMetrics().horizontalAdvance(title) + 3 * titleBar, qPrintable(QString::number(box->width())));
        auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
        QVERIFY(label);
        // Zero-width spaces, which let a long word wrap, are taken out before comparing; the test
        // texts have none of their own.
        QCOMPARE(label->text().remove(QChar(0x200B)), text); // nothing of the text lost
        // A minimum width above the real one would mean that a piece which cannot wrap is cut off
        // at the side; the height check below does the same for the last lines.
        QVERIFY2(label->minimumSizeHint().width() <= label->width(),
                 qPrintable(QStringLiteral("%1 > %2").arg(label->minimumSizeHint().width()).arg(label->width())));
        QVERIFY(label->height() >= label->heightForWidth(label->width()));
        box->close();
    }

    void detailsAreReadOnlyAndWhole()
    {
        Messages::Message message{QStringLiteral("この出願は他の端末で変更されています。"), QStringLiteral("他の端末による変更"),
                                  Messages::Icon::Warning};
        message.details = QStringLiteral("整理番号: P-1\n発明の名称: 改良された装置");
        const std::unique_ptr<QMessageBox> box = WidgetMessages::box(message);
        auto *details = box->findChild<QTextEdit *>();
        QVERIFY(details);
        QVERIFY(details->isReadOnly());
        QCOMPARE(details->toPlainText(), message.details);
    }

    void folderDialogShowsItsPromptWhole()
    {
        // Declared before the dialog, so the folder exists until the dialog is destroyed.
        QTemporaryDir start;
        const QString prompt = QStringLiteral("各出願フォルダの親フォルダを指定してください。\r\n"
                                              "  *一般的にhtmlファイルが格納されているフォルダの直上のフォルダです。");
        const std::unique_ptr<QFileDialog> dialog = WidgetPickers::folderDialog(prompt, start.path());
        QVERIFY(!dialog->windowTitle().contains(u'\n'));
        QCOMPARE(dialog->windowTitle(), QStringLiteral("フォルダの選択"));
        QCOMPARE(dialog->fileMode(), QFileDialog::Directory);
        dialog->show();
        settle();
        auto *label = dialog->findChild<QLabel *>(QStringLiteral("prompt"));
        QVERIFY(label && label->isVisible());
        // The prompt goes in with \r\n, and the label must hold \n alone.
        QCOMPARE(label->text(), QString(prompt).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        QVERIFY(label->height() >= label->heightForWidth(label->width()));
        QVERIFY(label->height() >= 2 * label->fontMetrics().lineSpacing());
        // Above the folders.
        auto *folders = dialog->findChild<QWidget *>(QStringLiteral("listView"));
        QVERIFY(folders);
        // Label and list may have different parents, so both points are mapped to the dialog
        // before their heights are compared.
        QVERIFY(label->mapTo(dialog.get(), QPoint(0, label->height())).y() <= folders->mapTo(dialog.get(), QPoint(0, 0)).y());
        dialog->close();
    }
};

QTEST_MAIN(TestWidgetServices)
#include "window_tst_WidgetServices.moc"
