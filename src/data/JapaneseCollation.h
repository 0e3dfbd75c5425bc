#pragma once

#include <QCollatorSortKey>
#include <QSqlDatabase>
#include <QString>
#include <QStringView>

// The order in which texts are sorted, in memory and by the database: as a Japanese office
// expects it (ICU's collation for Japanese): kana by their reading with hiragana and katakana
// together, kanji in JIS order, ASCII letters without regard to case. Equality of texts (a
// lookup, a join) stays TextOrder's, as the database's text columns compare.
class JapaneseCollation
{
public:
    // The name under which the database knows the order (ORDER BY x COLLATE JAPANESE).
    static const QString name;
    // The server's ICU collation for Japanese, as a statement names it.
    static const QString serverName;

    // Negative, zero or positive as a sorts before, with or after b. Texts that the collation
    // holds equal (かな and カナ, ア and ｱ) are told apart by their code points, so that the
    // order is the same everywhere; only ASCII case makes no difference.
    static int compare(QStringView a, QStringView b);

    // Whether the text's code points already give its order (ASCII digits and letters, the
    // space, - . and /: dates, numbers, most docket numbers). Texts that all do compare as
    // TextOrder compares them, which is the collation's order for them and much faster.
    static bool ordersByCodePoint(QStringView text);
    // A key that compares with another text's key as compare() compares the texts, for sorting
    // many texts; where the keys are equal, TextOrder tells the texts apart.
    static QCollatorSortKey sortKey(const QString &text);

    // Makes the order known to an open SQLite connection; false with the reason when the
    // driver's handle cannot take it.
    static bool install(const QSqlDatabase &db, QString *error);
};
