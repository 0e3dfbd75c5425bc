#include "data/JapaneseCollation.h"

#include "data/TextOrder.h"
#include "files/SqliteFile.h"

#include <QCollator>
#include <QLocale>

#include <sqlite3.h>

const QString JapaneseCollation::name = QStringLiteral("JAPANESE");
const QString JapaneseCollation::serverName = QStringLiteral("\"ja-x-icu\"");

namespace {

// A collator serves one thread at a time.
const QCollator &collator()
{
    thread_local const QCollator japanese = [] {
        QCollator c{QLocale(QLocale::Japanese, QLocale::Japan)};
        c.setCaseSensitivity(Qt::CaseSensitive);
        c.setNumericMode(false);
        c.setIgnorePunctuation(false);
        return c;
    }();
    return japanese;
}

// ASCII case is ignored by folding it away; every other difference (kana, width) stays the
// collation's own to weigh.
QString foldAscii(QStringView text)
{
    QString folded = text.toString();
    for (QChar &c : folded) {
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + (u'a' - u'A'));
    }
    return folded;
}

int collate(void *, int lengthA, const void *a, int lengthB, const void *b)
{
    // Lengths in bytes of native UTF-16.
    return JapaneseCollation::compare(QStringView(static_cast<const char16_t *>(a), lengthA / 2),
                                      QStringView(static_cast<const char16_t *>(b), lengthB / 2));
}

} // namespace

bool JapaneseCollation::ordersByCodePoint(QStringView text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        const bool plain = (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || u == u' '
                           || u == u'-' || u == u'.' || u == u'/';
        if (!plain)
            return false;
    }
    return true;
}

int JapaneseCollation::compare(QStringView a, QStringView b)
{
    if (ordersByCodePoint(a) && ordersByCodePoint(b))
        return TextOrder::compare(a, b);
    const int c = collator().compare(foldAscii(a), foldAscii(b));
    if (c == 0)
        return TextOrder::compare(a, b);
    return c < 0 ? -1 : 1;
}

QCollatorSortKey JapaneseCollation::sortKey(const QString &text)
{
    return collator().sortKey(foldAscii(text));
}

bool JapaneseCollation::install(const QSqlDatabase &db, QString *error)
{
    sqlite3 *connection = SqliteFile::handleOf(db);
    if (!connection) {
        if (error)
            *error = QStringLiteral("データベースに並び順を登録できませんでした。");
        return false;
    }
    const int result = sqlite3_create_collation(connection, name.toUtf8().constData(), SQLITE_UTF16, nullptr, collate);
    if (result != SQLITE_OK) {
        if (error)
            *error = QStringLiteral("データベースに並び順を登録できませんでした。\n%1").arg(QString::fromUtf8(sqlite3_errstr(result)));
        return false;
    }
    return true;
}
