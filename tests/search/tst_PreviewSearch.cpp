/*
 * The search in the preview works on text whose line breaks have been taken out, and remembers
 * between calls where the last match ended. The tests therefore join a text once, pass it to the
 * same PreviewSearch several times and follow the matches together with the offset. A search that
 * reaches the end reports no match and begins again at the top with the next call. The keyword
 * history is tested on its file: what is read, what is written back, and what happens when there
 * is no file.
 */
#include "search/KeywordHistory.h"
#include "search/PreviewSearch.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// The search in the preview's text, and the keyword history that its search box offers.
class TestPreviewSearch : public QObject
{
    Q_OBJECT

    using Matches = QList<qsizetype>; // start of each match, -1 for "検索終了しました。"

private slots:
    void searches_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("what");
        QTest::addColumn<int>("searches");
        QTest::addColumn<Matches>("matches");
        // In the joined text 半導体装置 takes positions 0 to 4 and の position 5, so the second match
        // begins at 6.
        QTest::newRow("two occurrences, the end, then the first again")
            << "半導体装置\r\nの半導体" << "半導体" << 4 << Matches{0, 6, -1, 0};
        QTest::newRow("adjacent occurrences") << "abab" << "ab" << 3 << Matches{0, 2, -1};
        // After the match at 0 the search goes on at 2, where a single letter is left. The end is
        // reported although another match would begin at 1.
        QTest::newRow("overlaps are not taken") << "aaa" << "aa" << 3 << Matches{0, -1, 0};
        QTest::newRow("letter case counts") << "Semiconductor semiconductor" << "SEMI" << 1 << Matches{-1};
        // The first word has 13 letters and a capital S; with the space after it the lower-case
        // word begins at 14.
        QTest::newRow("exact case") << "Semiconductor semiconductor" << "semi" << 2 << Matches{14, -1};
        QTest::newRow("across a line break of the file") << "半導\r\n体" << "半導体" << 1 << Matches{0};
        // The second match begins at 40000 + 3 + 40000 = 80003, above 65535, the largest 16-bit
        // number.
        QTest::newRow("positions beyond 16 bits") << QString(40000, u'x') + "半導体" + QString(40000, u'x') + "半導体"
                                                  << "半導体" << 3 << Matches{40000, 80003, -1};
    }

    void searches()
    {
        QFETCH(QString, text);
        QFETCH(QString, what);
        QFETCH(int, searches);
        QFETCH(Matches, matches);
        // The positions refer to this joined text and not to the original, so it must also be the
        // text in which they are looked up.
        const QString joined = PreviewSearch::joined(text);
        // One object for all searches of the row, as the offset it keeps is what leads from one
        // match to the next.
        PreviewSearch search;
        Matches found;
        for (int i = 0; i < searches; ++i) {
            const std::optional<PreviewSearch::Match> match = search.next(joined, what);
            found.append(match ? match->start : -1);
            if (match) {
                QCOMPARE(joined.mid(match->start, match->length), what);
                // The next search starts behind the whole match, so matches do not overlap.
                QCOMPARE(search.offset(), match->start + what.size());
            } else {
                // Back at the top, which is why the search after the end finds the first match
                // again.
                QCOMPARE(search.offset(), 0);
            }
        }
        QCOMPARE(found, matches);
    }

    void joinedHasNoLineBreaks_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("joined");
        QTest::newRow("CR LF") << "【書類名】\r\n特許願\r\n" << "【書類名】特許願";
        QTest::newRow("LF alone stays") << "a\nb\n" << "a\nb\n";
        QTest::newRow("CR takes the character after it") << "a\rbc" << "ac";
        // The first CR removes the second, so the LF no longer has a CR before it and stays.
        QTest::newRow("CR takes a CR, the LF after stays") << "a\r\r\nb" << "a\nb";
        QTest::newRow("CR at the end") << "a\r" << "a";
    }

    void joinedHasNoLineBreaks()
    {
        QFETCH(QString, text);
        QFETCH(QString, joined);
        QCOMPARE(PreviewSearch::joined(text), joined);
    }

    void anotherDocumentStartsAtTheTop()
    {
        PreviewSearch search;
        QVERIFY(search.next(QStringLiteral("...半導体...半導体"), QStringLiteral("半導体")));
        QCOMPARE(search.offset(), 6);
        // The offset of 6 is the end of the next text, so without the restart its match at 0 would
        // be missed.
        search.restart();
        const auto match = search.next(QStringLiteral("半導体..."), QStringLiteral("半導体"));
        QVERIFY(match);
        QCOMPARE(match->start, 0);
    }

    void emptySearchTextFindsNothing()
    {
        PreviewSearch search;
        QVERIFY(search.next(QStringLiteral("abcabc"), QStringLiteral("b")));
        QVERIFY(!search.next(QStringLiteral("abcabc"), QString()));
        // Still behind the b at position 1. An empty search text leaves the offset alone, unlike a
        // search that reaches the end and sets it to 0.
        QCOMPARE(search.offset(), 2);
    }

    void history_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("entries");
        // Each entry stands in double quotes on a line of its own, which lets it be empty or
        // contain a comma.
        QTest::newRow("keywords with an empty one") << QByteArray("\"a\"\r\n\"\"\r\n\"b,c\"\r\n") << QStringList{"a", "", "b,c"};
        QTest::newRow("CP932") << QByteArray("\"\x94\xbc\x93\xb1\x91\xcc\"\r\n") << QStringList{"半導体"};
        QTest::newRow("empty file") << QByteArray() << QStringList();
    }

    void history()
    {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, entries);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("find.txt"));
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        QCOMPARE(out.write(file), file.size());
        // Closing writes out what is still buffered before the history opens the same file.
        out.close();
        QStringList read;
        QString error;
        QVERIFY2(KeywordHistory::read(path, &read, &error), qPrintable(error));
        QCOMPARE(read, entries);
        // Written back, the file reads the same.
        QVERIFY2(KeywordHistory::write(path, read, &error), qPrintable(error));
        QVERIFY(KeywordHistory::read(path, &read, &error));
        QCOMPARE(read, entries);
    }

    void historyKeepsWhatItCanWrite()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("find.txt"));
        // Filled beforehand to show that reading a missing file empties the list and does not just
        // leave it alone.
        QStringList read{QStringLiteral("left over")};
        QString error;
        QVERIFY(KeywordHistory::read(path, &read, &error)); // no file: an empty history
        QVERIFY(read.isEmpty());
        // Clearing succeeds even though there is no file to delete.
        QVERIFY(KeywordHistory::clear(path, &error));
        // A double quote would end the entry early; a character outside CP932 turns the file to UTF-8.
        const QStringList entries{QStringLiteral("say \"hi\""), QStringLiteral("𠮷野"), QStringLiteral("半導体")};
        // The entry with double quotes is left out without an error, and the other two keep their
        // order.
        QVERIFY2(KeywordHistory::write(path, entries, &error), qPrintable(error));
        QVERIFY(KeywordHistory::read(path, &read, &error));
        QCOMPARE(read, (QStringList{QStringLiteral("𠮷野"), QStringLiteral("半導体")}));
        QVERIFY(KeywordHistory::clear(path, &error));
        QVERIFY(!QFile::exists(path));
    }
};

QTEST_MAIN(TestPreviewSearch)
#include "tst_PreviewSearch.moc"
