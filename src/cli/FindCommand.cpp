#include "cli/FindCommand.h"

#include "cli/CliOutput.h"
#include "cli/DatabaseOption.h"
#include "data/Connection.h"
#include "data/RowSet.h"
#include "records/Selection.h"
#include "search/FullTextSearch.h"
#include "search/FullTextWalk.h"

#include <optional>

namespace {

const char kUsage[] =
    "usage: harvelon-cli find KEYWORD [--db PATH|ADDRESS]\n"
    "  Lists the applications whose linked specification document contains KEYWORD (exact,\n"
    "  letter case counts), read as the main window's full-text search reads them: one line\n"
    "  per application with its 出願ID, 整理番号 and document, separated by tabs, then the\n"
    "  numbers of applications examined, documents found and documents that could not be read\n"
    "  (each of these is named on the error output).\n"
    "  Without --db the database named in sys.ini beside the program is read.\n";

struct Options
{
    std::optional<QString> keyword;
    QString database;
};

// An empty text means the options are usable; anything else is the usage error.
QString parse(const QStringList &arguments, Options *options)
{
    for (int i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (argument == QStringLiteral("--db")) {
            if (i + 1 >= arguments.size())
                return QStringLiteral("--db needs a PATH");
            if (!options->database.isEmpty())
                return QStringLiteral("--db given twice");
            options->database = arguments.at(++i);
        } else if (options->keyword) {
            return QStringLiteral("one KEYWORD only ('%1' is another)").arg(argument);
        } else {
            options->keyword = argument;
        }
    }
    return options->keyword ? QString() : QStringLiteral("no KEYWORD given");
}

} // namespace

QByteArray FindCommand::usage()
{
    return kUsage;
}

int FindCommand::run(const QStringList &arguments, CliOutput &out)
{
    Options options;
    const QString wrong = parse(arguments, &options);
    if (!wrong.isEmpty())
        return out.usage(wrong, kUsage);
    QString error;
    if (!DatabaseOption::open(options.database, &error))
        return out.fail(error);

    // All applications in 出願ID order, as the main window opens them.
    QByteArray output;
    bool read = false;
    {
        Selection all(Connection::name);
        read = all.resetAll(&error);
        if (read) {
            const RowSet *rows = all.rows();
            const FullTextSearch::Subject subject = FullTextSearch::of(rows);
            const FullTextWalk::Result result = FullTextWalk(*options.keyword).run(subject.links);
            const int docket = rows->columnIndex(QStringLiteral("整理番号"));
            QString lines;
            for (const int hit : result.hits) {
                lines += QStringLiteral("%1\t%2\t%3\n").arg(subject.ids.at(hit)).arg(rows->valueAt(hit, docket).toString(),
                                                                                  subject.links.at(hit));
            }
            for (const FullTextWalk::Unreadable &unreadable : result.unreadable)
                out.printError(QStringLiteral("出願ID %1: %2").arg(subject.ids.at(unreadable.document)).arg(unreadable.reason));
            lines += QStringLiteral("調べた出願 %1件、該当 %2件、読み込めなかった明細書 %3件\n")
                       .arg(result.examined)
                       .arg(result.hits.size())
                       .arg(result.unreadable.size());
            output = lines.toUtf8();
            // Values are read as they are asked for: a failure then leaves some of them empty.
            if (!rows->readError().isEmpty()) {
                read = false;
                error = rows->readError();
            }
        }
    }
    Connection::close();
    if (!read)
        return out.fail(QStringLiteral("cannot read the applications: ") + error);
    out.print(output);
    return 0;
}
