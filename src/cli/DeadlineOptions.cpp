#include "cli/DeadlineOptions.h"

#include "cli/DatabaseOption.h"
#include "common/Clock.h"

QString DeadlineOptions::kindName(DeadlineKind kind)
{
    switch (kind) {
    case DeadlineKind::Examination:
        return QStringLiteral("exam");
    case DeadlineKind::Intermediate:
        return QStringLiteral("intermediate");
    case DeadlineKind::Annuity:
        return QStringLiteral("annuity");
    }
    return QString();
}

std::optional<DeadlineKind> DeadlineOptions::kindNamed(const QString &name)
{
    for (DeadlineKind kind : DeadlineKindInfo::all()) {
        if (name == kindName(kind))
            return kind;
    }
    return std::nullopt;
}

QString DeadlineOptions::parse(const QStringList &arguments)
{
    QStringList seen;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString &option = arguments.at(i);
        if (seen.contains(option))
            return QStringLiteral("%1 given twice").arg(option);
        seen.append(option);
        const auto values = [&](int n) -> std::optional<QStringList> {
            if (i + n >= arguments.size())
                return std::nullopt;
            const QStringList taken = arguments.mid(i + 1, n);
            i += n;
            return taken;
        };
        if (option == QStringLiteral("--db")) {
            const auto v = values(1);
            if (!v)
                return QStringLiteral("--db needs a PATH");
            database = v->first();
        } else if (option == QStringLiteral("--within")) {
            const auto v = values(2);
            if (!v)
                return QStringLiteral("--within needs a COUNT and a UNIT");
            within = std::make_pair(v->at(0), v->at(1));
        } else if (option == QStringLiteral("--from") || option == QStringLiteral("--to")) {
            const auto v = values(1);
            if (!v)
                return QStringLiteral("%1 needs a DATE").arg(option);
            if (!range)
                range.emplace();
            (option == QStringLiteral("--from") ? range->first : range->second) = v->first();
        } else if (option == QStringLiteral("--kind")) {
            const auto v = values(1);
            const QString kind = v ? v->first() : QString();
            if (kind == QStringLiteral("all")) {
                kinds.assign(DeadlineKindInfo::all().begin(), DeadlineKindInfo::all().end());
            } else if (const std::optional<DeadlineKind> named = kindNamed(kind)) {
                kinds = {*named};
            } else {
                return QStringLiteral("--kind is all, exam, intermediate or annuity");
            }
        } else if (option == QStringLiteral("--open") || option == QStringLiteral("--done")) {
            if (shown != DeadlineSearch::Show::All)
                return QStringLiteral("--open and --done exclude each other");
            shown = option == QStringLiteral("--open") ? DeadlineSearch::Show::Open : DeadlineSearch::Show::Done;
        } else if (option == QStringLiteral("--format")) {
            const auto v = values(1);
            if (!v || !QStringList{"text", "csv", "json", "ics"}.contains(v->first()))
                return QStringLiteral("--format is text, csv, json or ics");
            format = v->first();
        } else if (option == QStringLiteral("--alarm")) {
            const auto v = values(1);
            bool number = false;
            const int days = v ? v->first().toInt(&number) : 0;
            if (!number || days < 0)
                return QStringLiteral("--alarm needs a number of days, 0 or more");
            alarmDays = days;
        } else {
            return QStringLiteral("unknown option '%1'").arg(option);
        }
    }
    if (within && range)
        return QStringLiteral("give either --within or --from and --to");
    if (!within && !range)
        return QStringLiteral("no period: give --within COUNT UNIT or --from DATE --to DATE");
    if (range && (seen.contains(QStringLiteral("--from")) != seen.contains(QStringLiteral("--to"))))
        return QStringLiteral("--from and --to go together");
    if (kinds.empty())
        kinds.assign(DeadlineKindInfo::all().begin(), DeadlineKindInfo::all().end());
    if (seen.contains(QStringLiteral("--alarm")) && format != QStringLiteral("ics"))
        return QStringLiteral("--alarm goes with --format ics");
    return QString();
}

bool DeadlineOptions::search(DeadlineSearch &search, const std::vector<DeadlineKind> &shownKinds, QString *error, bool readLists) const
{
    const bool period = within ? search.setPeriodFromCount(within->first, within->second, SystemClock().today(), error)
                               : search.setPickedPeriod(range->first, range->second, error);
    if (!period) {
        *error = QStringLiteral("bad period: ") + *error;
        return false;
    }
    if (!DatabaseOption::open(database, error))
        return false;
    // The choice made before the search only records it, so that each list is read once.
    bool searched = true;
    for (DeadlineKind kind : shownKinds)
        searched = searched && search.show(kind, shown, error);
    searched = searched && (readLists ? search.run(0, QString(), shownKinds, error) : search.prepare(0, QString(), shownKinds, error));
    if (!searched)
        *error = QStringLiteral("the search failed: ") + *error;
    return searched;
}
