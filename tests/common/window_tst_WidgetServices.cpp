/*
 * Checks that long texts fit the screen without losing anything, and that keys typed into nested
 * modal dialogs end them with the right answer. The geometry tests show a window without exec(),
 * let settle() work off the pending events and then measure child widgets found by type or object
 * name. The register dialog tests do block in exec(), so their input is queued beforehand in zero
 * timers that fire inside the dialog's own event loop. initTestCase() fixes the application font
 * before anything is measured, since text sizes depend on it.
 */
#include "common/gui/WidgetMessages.h"
#include "common/gui/FileDialogFrame.h"
#include "common/gui/WidgetPickers.h"

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>
#include <QtTest>

// The message boxes and the file and folder dialogs of the running program, built as they are
// shown, measured, and run by their keys.
class TestWidgetServices : public QObject
{
    Q_OBJECT

    static void settle()
    {
        // Handling one event can post another, as when a layout request leads to a resize, so one
        // pass might leave sizes out of date. The count is a fixed bound; nothing here waits for
        // events that come later.
        for (int i = 0; i < 10; ++i)
            QCoreApplication::processEvents();
    }

private slots:
    void initTestCase()
    {
        QFont font = QApplication::font();
        // A fixed family and size keep the measurements from following the font settings of the
        // machine.
        font.setFamilies({QStringLiteral("Noto Sans CJK JP")});
        font.setPointSizeF(9.0);
        QApplication::setFont(font);
    }

    void messageBoxShowsTitleAndTextWhole_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("title");
        QTest::newRow("a short text under the program's title") << "パス名が無効です。" << "Harvelon";
        // 1,500 letters without a space offer no ordinary place to break the line, so a plain
        // word-wrapped label would ask for a box far wider than the screen.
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
        // frameGeometry() includes the window manager's frame, and availableGeometry() leaves out
        // panels and docks, so the whole window has to fit in the space that is really free.
        QVERIFY2(box->frameGeometry().width() <= screen.width(), qPrintable(QString::number(box->width())));
        QVERIFY2(box->frameGeometry().height() <= screen.height(), qPrintable(QString::number(box->height())));
        // The title beside three title-bar buttons.
        const int titleBar = box->style()->pixelMetric(QStyle::PM_TitleBarHeight);
        // For example, a title 80 pixels wide with a title bar 24 pixels high needs a box of at
        // least 80 + 3 * 24 = 152 pixels, even when the text itself is shorter.
        QVERIFY2(box->width() >= box->fontMetrics().horizontalAdvance(title) + 3 * titleBar, qPrintable(QString::number(box->width())));
        // This is the object name that Qt itself gives to the text label of a QMessageBox.
        auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
        QVERIFY(label);
        // U+200B is the zero-width space, an invisible place to break a line. It is taken out
        // before comparing, so break points added to a long word do not count as a change of the
        // text.
        QCOMPARE(label->text().remove(QChar(0x200B)), text); // nothing of the text lost
        // A label narrower than its minimum hint would cut a word off at the side; the height
        // check after it finds lines cut off at the bottom.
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
        // The box is never shown here: the details widget already exists once the box has been
        // built.
        auto *details = box->findChild<QTextEdit *>();
        QVERIFY(details);
        QVERIFY(details->isReadOnly());
        QCOMPARE(details->toPlainText(), message.details);
    }

    void folderDialogShowsItsPromptWhole()
    {
        QTemporaryDir start;
        const QString prompt = QStringLiteral("各出願フォルダの親フォルダを指定してください。\r\n"
                                              "  *一般的にhtmlファイルが格納されているフォルダの直上のフォルダです。");
        const std::unique_ptr<FileDialogFrame> dialog = WidgetPickers::folderDialog(prompt, start.path());
        // The prompt contains a line break and is too long for a title bar, so the title is a
        // short fixed text and the prompt goes into a label.
        QVERIFY(!dialog->windowTitle().contains(u'\n'));
        QCOMPARE(dialog->windowTitle(), QStringLiteral("フォルダの選択"));
        QCOMPARE(dialog->files().fileMode(), QFileDialog::Directory);
        dialog->show();
        settle();
        auto *label = dialog->findChild<QLabel *>(QStringLiteral("prompt"));
        QVERIFY(label && label->isVisible());
        QCOMPARE(label->text(), QString(prompt).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        QVERIFY(label->height() >= label->heightForWidth(label->width()));
        // The prompt has two lines, so a label only one line high would hide the second.
        QVERIFY(label->height() >= 2 * label->fontMetrics().lineSpacing());
        // Above the folders.
        QVERIFY(dialog->files().isVisible());
        // Both edges are mapped into the dialog's coordinates, because positions inside two
        // different widgets cannot be compared directly.
        QVERIFY(label->mapTo(dialog.get(), QPoint(0, label->height())).y() <= dialog->files().mapTo(dialog.get(), QPoint(0, 0)).y());
        dialog->close();
    }

    // The file dialog inside the register's window keeps its own keys: Enter opens the file
    // chosen, Esc cancels, and either ends the window with the same answer.
    void registerDialogEndsByTheFileDialogsOwnKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("result");
        QTest::newRow("Enter") << int(Qt::Key_Return) << int(QDialog::Accepted);
        QTest::newRow("Esc") << int(Qt::Key_Escape) << int(QDialog::Rejected);
    }
    void registerDialogEndsByTheFileDialogsOwnKeys()
    {
        QFETCH(int, key);
        QFETCH(int, result);
        QTemporaryDir folder;
        const QString register_ = folder.filePath(QStringLiteral("株式会社日本総合知的財産研究開発機構_出願管理データベース.mdb"));
        // The dialog accepts existing files only, so the file has to be there before it can be
        // chosen. An empty one is enough, and the temporary QFile closes it at once.
        QVERIFY(QFile(register_).open(QIODevice::WriteOnly));
        const std::unique_ptr<FileDialogFrame> dialog = registerDialog(folder.path());
        dialog->files().selectFile(register_);
        bool focusInFiles = false;
        // exec() does not return until the dialog ends, so the key has to come from a timer that
        // fires inside its loop. It goes to the widget that has the focus, as a user's key would.
        QTimer::singleShot(0, dialog.get(), [&] {
            QWidget *focus = dialog->focusWidget();
            focusInFiles = focus && dialog->files().isAncestorOf(focus);
            QTest::keyClick(focus ? focus : dialog.get(), Qt::Key(key));
        });
        QCOMPARE(dialog->exec(), result);
        // Checked after exec() because the lambda only records it. It shows that the key went to
        // the embedded file dialog and not straight to the outer window.
        QVERIFY(focusInFiles);
        if (result == QDialog::Accepted)
            QCOMPARE(dialog->answer(), QStringList{register_});
    }

    // サーバーのデータベース... asks for an address in a focused box that shows the form
    // "postgresql://" to be typed over: Enter takes what is typed instead of a file; Esc, or no
    // address, goes back to the files.
    void registerDialogTakesAnAddressInsteadOfAFile_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("key");
        QTest::addColumn<QStringList>("answer");
        const QString address = QStringLiteral("postgresql://yamada@db-server.tokyo.example-ip-office.co.jp:5432/harvelon_register");
        QTest::newRow("an address") << address << int(Qt::Key_Return) << QStringList{address};
        QTest::newRow("Esc") << address << int(Qt::Key_Escape) << QStringList();
        QTest::newRow("no address") << QString() << int(Qt::Key_Return) << QStringList();
    }
    void registerDialogTakesAnAddressInsteadOfAFile()
    {
        QFETCH(QString, typed);
        QFETCH(int, key);
        QFETCH(QStringList, answer);
        QTemporaryDir folder;
        const std::unique_ptr<FileDialogFrame> dialog = registerDialog(folder.path());
        QString asked;
        bool stillOpen = false;
        // Two timers are nested because two modal loops are. The outer one runs in the register
        // dialog's loop and clicks the button, which blocks while the address box is open. The
        // inner one, queued before that click, fires in the address box's loop and types the
        // answer.
        QTimer::singleShot(0, dialog.get(), [&] {
            QTimer::singleShot(0, dialog.get(), [&] {
                QWidget *ask = QApplication::activeModalWidget();
                auto *box = qobject_cast<QLineEdit *>(ask->focusWidget());
                // Closing the box lets the blocked click return, so the test fails on the empty
                // "asked" and does not hang.
                if (!box) {
                    ask->close();
                    return;
                }
                asked = ask->windowTitle() + u'|' + box->text();
                if (typed.isEmpty())
                    box->clear();
                QTest::keyClicks(box, typed);
                QTest::keyClick(box, Qt::Key(key));
            });
            dialog->findChild<QPushButton *>(QStringLiteral("serverAddress"))->click();
            // Reached once the address box has closed. An accepted address has already ended the
            // dialog; otherwise it is still open and must be rejected here, or exec() would never
            // return.
            stillOpen = dialog->isVisible();
            if (stillOpen)
                dialog->reject();
        });
        // An empty answer in the row means a return to the files, which the lambda then ends with
        // Rejected.
        QCOMPARE(dialog->exec(), answer.isEmpty() ? int(QDialog::Rejected) : int(QDialog::Accepted));
        QCOMPARE(asked, QStringLiteral("サーバーのデータベース|postgresql://"));
        QCOMPARE(stillOpen, answer.isEmpty());
        if (!answer.isEmpty())
            QCOMPARE(dialog->answer(), answer);
    }

private:
    // Callers declare their QTemporaryDir before the dialog, so the folder is removed only after
    // the dialog has been destroyed.
    static std::unique_ptr<FileDialogFrame> registerDialog(const QString &folder)
    {
        Pickers::FileRequest request;
        request.title = QStringLiteral("連結データベースの変更");
        request.presetPath = folder;
        request.filters = {QStringLiteral("すべてのファイル (*.*)"), QStringLiteral("データベース (*.mdb)")};
        request.preselectedFilter = 1;
        request.acceptsAddress = true;
        return WidgetPickers::registerDialog(request, QFileDialog::AcceptOpen, QFileDialog::ExistingFile);
    }
};

QTEST_MAIN(TestWidgetServices)
#include "window_tst_WidgetServices.moc"
