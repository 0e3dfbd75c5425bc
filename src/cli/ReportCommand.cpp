#include "cli/ReportCommand.h"

#include "cli/CliOutput.h"
#include "cli/DeadlineOptions.h"
#include "common/Clock.h"
#include "data/Connection.h"
#include "deadlines/DeadlineSearch.h"
#include "deadlines/Report.h"
#include "deadlines/ReportPdf.h"

#include <optional>

namespace {

const char kUsage[] =
    "usage: harvelon-cli report exam|intermediate|annuity (--within COUNT UNIT | --from DATE --to DATE)\n"
    "                           [--open|--done] [--db PATH|ADDRESS] --pdf FILE\n"
    "  Writes the simple report of that deadline list, over all applications, as a PDF file.\n";

} // namespace

QByteArray ReportCommand::usage()
{
    return kUsage;
}

int ReportCommand::run(const QStringList &arguments, CliOutput &out)
{
    if (arguments.isEmpty())
        return out.usage(QStringLiteral("no list given: exam, intermediate or annuity"), kUsage);
    const std::optional<DeadlineKind> kind = DeadlineOptions::kindNamed(arguments.first());
    if (!kind)
        return out.usage(QStringLiteral("unknown list '%1': exam, intermediate or annuity").arg(arguments.first()), kUsage);
    QStringList rest = arguments.mid(1);
    const qsizetype pdfAt = rest.indexOf(QStringLiteral("--pdf"));
    if (pdfAt < 0 || pdfAt + 1 >= rest.size())
        return out.usage(QStringLiteral("--pdf FILE is needed"), kUsage);
    const QString pdf = rest.at(pdfAt + 1);
    rest.remove(pdfAt, 2);
    DeadlineOptions options;
    const QString wrong = options.parse(rest);
    if (!wrong.isEmpty())
        return out.usage(wrong, kUsage);

    DeadlineSearch search(Connection::name);
    QString error;
    bool made = options.search(search, {*kind}, &error);
    if (made) {
        const Report report = Report::simple(*kind, search.list(*kind), search.description(0, QString()), SystemClock().today());
        made = ReportPdf::write(report, pdf, &error);
    }
    // The list is dropped before the connection goes.
    search.clear();
    Connection::close();
    if (!made)
        return out.fail(QStringLiteral("no report: ") + error);
    return 0;
}
