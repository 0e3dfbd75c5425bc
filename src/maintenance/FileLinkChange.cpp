#include "maintenance/FileLinkChange.h"

#include "data/RowSet.h"
#include "maintenance/BulkChange.h"

namespace {

bool isSeparator(QChar c)
{
    return c == u'\\' || c == u'/';
}

// The separator a folder is written with: its last one; a folder without any is taken as this
// system writes its paths.
QChar separatorOf(const QString &folder)
{
    for (qsizetype i = folder.size() - 1; i >= 0; --i) {
        if (isSeparator(folder.at(i)))
            return folder.at(i);
    }
    return u'/';
}

} // namespace

std::optional<QString> FileLinkChange::relinked(const QString &link, const QString &folder)
{
    qsizetype left = link.size();
    for (int part = 0; part < 2; ++part) {
        do {
            if (left < 3)
                return std::nullopt;
            --left;
        } while (!isSeparator(link.at(left)));
    }
    const QChar separator = separatorOf(folder);
    QString kept = link.mid(left + 1);
    kept.replace(u'\\', separator).replace(u'/', separator);
    // A folder that ends in its separator (a drive or the root) takes no second one.
    const bool endsInSeparator = !folder.isEmpty() && isSeparator(folder.back());
    return (endsInSeparator ? folder : folder + separator) + kept;
}

FileLinkChange::Outcome FileLinkChange::run(RowSet &rows, const QString &folder)
{
    Outcome outcome;
    const int column = rows.columnIndex(QStringLiteral("リンク先"));
    if (column < 0) {
        outcome.error = QStringLiteral("選択にリンク先の列がありません。");
        return outcome;
    }
    qint64 invalid = 0;
    outcome.stored = BulkChange::apply(rows, [&](int row, const QVector<QVariant> &stored) {
        // The link as it is stored now, which another desk may have changed since it was read.
        const QVariant link = stored.value(column);
        if (link.isNull())
            return BulkChange::Step{};
        const std::optional<QString> moved = relinked(link.toString(), folder);
        if (!moved) {
            invalid = rows.identityAt(row);
            return BulkChange::Step{BulkChange::Step::Kind::Stop, {}};
        }
        ++outcome.changed;
        BulkChange::Step step{BulkChange::Step::Kind::Change, {}};
        step.changes.insert(column, *moved);
        return step;
    }, &outcome.error);
    if (!outcome.stored)
        outcome.changed = 0;
    if (outcome.stored) {
        outcome.invalidRow = invalid != 0 ? rows.rowOfIdentity(invalid) : -1;
        rows.moveTo(outcome.invalidRow >= 0 ? outcome.invalidRow : rows.count() - 1);
    }
    return outcome;
}

QString FileLinkChange::stopMessage(const Outcome &outcome, const QString &link)
{
    const QString kept = outcome.changed > 0
        ? QStringLiteral("それより前の%1件のリンク先は変更したままです。").arg(outcome.changed)
        : QStringLiteral("リンク先は１件も変更していません。");
    return QStringLiteral("パス名が無効です。\n\nリンク先「%1」には出願フォルダとファイル名の２段がないため、ここで止めました。%2")
        .arg(link, kept);
}
