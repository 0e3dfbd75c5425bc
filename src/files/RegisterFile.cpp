#include "files/RegisterFile.h"

#include <QFileInfo>

#include <sqlite3.h>

namespace {
const QString kApplications = QStringLiteral("出願管理");

RegisterFile::Verdict verdictOf(RegisterFile::State state, const QString &detail = QString())
{
    RegisterFile::Verdict verdict;
    verdict.state = state;
    verdict.detail = detail;
    return verdict;
}
} // namespace

RegisterFile::Verdict RegisterFile::inspect(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return verdictOf(State::Missing);
    if (info.size() == 0)
        return verdictOf(State::Empty);
    if (QFileInfo(journalOf(path)).size() > 0)
        return verdictOf(State::HotJournal);

    SqliteFile db(path, SQLITE_OPEN_READONLY);
    QString error;
    if (!db.isOpen(&error))
        return verdictOf(State::NotADatabase, error);
    const std::optional<QStringList> findings = db.quickCheck(&error);
    if (!findings)
        return verdictOf(sqlite3_errcode(db.handle()) == SQLITE_CORRUPT ? State::Damaged : State::NotADatabase, error);
    if (!findings->isEmpty())
        return verdictOf(State::Damaged, findings->join(u'\n'));
    Verdict verdict = verdictOf(State::Sound);
    const std::optional<SqliteFile::TableCounts> counts = db.tableCounts(&error);
    const std::optional<QStringList> schema =
        counts ? db.column(QStringLiteral("SELECT type || ' ' || name FROM sqlite_master WHERE name NOT LIKE 'sqlite_%' ORDER BY 1"), &error)
               : std::nullopt;
    if (!counts || !schema)
        return verdictOf(State::Damaged, error);
    if (!counts->contains(kApplications))
        return verdictOf(State::NotADatabase, QStringLiteral("表「%1」がありません").arg(kApplications));
    verdict.counts = *counts;
    verdict.schema = *schema;
    return verdict;
}

bool RegisterFile::sameContent(const QString &a, const Verdict &aVerdict, const QString &b, const Verdict &bVerdict)
{
    if (aVerdict.state != State::Sound || bVerdict.state != State::Sound || aVerdict.counts != bVerdict.counts
        || aVerdict.schema != bVerdict.schema)
        return false;
    QString ignored; // a file that cannot be read through is not proven the same
    SqliteFile first(a, SQLITE_OPEN_READONLY);
    SqliteFile second(b, SQLITE_OPEN_READONLY);
    if (!first.isOpen(&ignored) || !second.isOpen(&ignored))
        return false;
    const std::optional<QByteArray> one = first.contentDigest(&ignored);
    const std::optional<QByteArray> other = one ? second.contentDigest(&ignored) : std::nullopt;
    return one && other && *one == *other;
}

QString RegisterFile::applicationsText(const Verdict &verdict)
{
    return QStringLiteral("出願 %1 件").arg(verdict.counts.value(kApplications));
}
