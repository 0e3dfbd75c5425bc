/*
 * Backs up a PostgreSQL database by running pg_dump and waiting for it to end. The address is
 * parsed and handed over through environment variables, and the dump goes to a temporary file
 * beside the target. Only after the exit status and the file's signature have been checked is it
 * renamed over the target, so a failed run leaves an earlier backup there untouched. datedName()
 * builds a file name for a given day and starts nothing.
 */
#include "data/ServerBackup.h"

#include "common/Failure.h"
#include "data/DatabaseAddress.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <filesystem>

namespace {

// libpq reads each part of an address from its own variable as well.
QProcessEnvironment environmentOf(const DatabaseAddress &address)
{
    // Starts from the program's own environment, so a part that the address leaves out keeps the
    // value set there, or libpq's default.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PGDATABASE"), address.database());
    if (!address.host().isEmpty())
        environment.insert(QStringLiteral("PGHOST"), address.host());
    if (address.port() > 0)
        environment.insert(QStringLiteral("PGPORT"), QString::number(address.port()));
    if (!address.user().isEmpty())
        environment.insert(QStringLiteral("PGUSER"), address.user());
    // Options of the address that are not in this table are not passed on. As an example,
    // sslmode=require becomes PGSSLMODE=require.
    static const QList<QPair<QString, QString>> variables = {
        {QStringLiteral("sslmode"), QStringLiteral("PGSSLMODE")},
        {QStringLiteral("sslrootcert"), QStringLiteral("PGSSLROOTCERT")},
        {QStringLiteral("sslcert"), QStringLiteral("PGSSLCERT")},
        {QStringLiteral("sslkey"), QStringLiteral("PGSSLKEY")},
        {QStringLiteral("sslcrl"), QStringLiteral("PGSSLCRL")},
        {QStringLiteral("gssencmode"), QStringLiteral("PGGSSENCMODE")},
        {QStringLiteral("connect_timeout"), QStringLiteral("PGCONNECT_TIMEOUT")},
        {QStringLiteral("application_name"), QStringLiteral("PGAPPNAME")},
        {QStringLiteral("service"), QStringLiteral("PGSERVICE")},
        {QStringLiteral("passfile"), QStringLiteral("PGPASSFILE")},
        {QStringLiteral("target_session_attrs"), QStringLiteral("PGTARGETSESSIONATTRS")},
    };
    for (const auto &[option, variable] : variables) {
        if (address.options().contains(option))
            environment.insert(variable, address.options().value(option));
    }
    return environment;
}

// Debian keeps the server's programs outside the search path when only the server is installed.
QString pgDump()
{
    const QString found = QStandardPaths::findExecutable(QStringLiteral("pg_dump"));
    if (!found.isEmpty())
        return found;
    // Reversed name order tries 16 before 15. A newer pg_dump can read an older server, while one
    // older than the server refuses to dump it.
    const QStringList versions = QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::Reversed);
    for (const QString &version : versions) {
        const QString candidate = QStringLiteral("/usr/lib/postgresql/%1/bin/pg_dump").arg(version);
        if (QFileInfo(candidate).isExecutable())
            return candidate;
    }
    return QString();
}

} // namespace

// An address that cannot be parsed still gives a name, with register in place of the database.
// Year, month and day have fixed widths, so the names of one database sort by day.
QString ServerBackup::datedName(const QString &address, const QString &folder, const QDate &day)
{
    const std::optional<DatabaseAddress> parsed = DatabaseAddress::parse(address, nullptr);
    const QString database = parsed ? parsed->database() : QStringLiteral("register");
    return QDir(folder).filePath(database + day.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".dump"));
}

bool ServerBackup::write(const QString &text, const QString &target, QString *error)
{
    const std::optional<DatabaseAddress> address = DatabaseAddress::parse(text, error);
    if (!address)
        return false;
    const QString program = pgDump();
    if (program.isEmpty())
        return fail(error, QStringLiteral("pg_dump が見つかりません。PostgreSQLのクライアント（パッケージ postgresql-client）を入れて下さい。"));

    // Lying in the target's folder, the file is on the same file system, which the rename at the
    // end requires. Until auto-removal is switched off, every early return deletes it.
    QTemporaryFile aside(QFileInfo(target).absoluteFilePath() + QStringLiteral(".XXXXXX"));
    if (!aside.open())
        return fail(error, QStringLiteral("「%1」に書き込めません。\n%2").arg(QFileInfo(target).absolutePath(), aside.errorString()));
    // Closing keeps the file and its name; pg_dump opens it by that name and writes into it.
    aside.close();

    QProcess dump;
    dump.setProgram(program);
    // With --no-password a missing password makes pg_dump fail at once instead of waiting for an
    // answer at a prompt.
    dump.setArguments({QStringLiteral("--format=custom"), QStringLiteral("--no-password"), QStringLiteral("--file"), aside.fileName()});
    dump.setProcessEnvironment(environmentOf(*address));
    dump.start();
    if (!dump.waitForStarted(-1))
        return fail(error, QStringLiteral("pg_dump を起動できません。\n詳細: %1").arg(dump.errorString()));
    // Closing its input gives pg_dump an end of file should it try to read.
    dump.closeWriteChannel();
    // Blocks the calling thread for as long as the dump takes, without a time limit.
    dump.waitForFinished(-1);
    const QString said = QString::fromLocal8Bit(dump.readAllStandardError()).trimmed();
    // The exit code means something only after a normal exit, so a crash is tested first. When
    // pg_dump printed nothing, QProcess supplies the detail.
    if (dump.exitStatus() != QProcess::NormalExit || dump.exitCode() != 0)
        return fail(error, QStringLiteral("pg_dump がバックアップを作成できませんでした。\n詳細: %1")
                               .arg(said.isEmpty() ? dump.errorString() : said));

    // A custom-format dump begins with its signature; anything else is not a finished dump.
    QFile written(aside.fileName());
    if (!written.open(QIODevice::ReadOnly) || written.read(5) != "PGDMP")
        return fail(error, QStringLiteral("pg_dump の出力「%1」はバックアップの形になっていません。").arg(aside.fileName()));
    written.close();
    std::error_code failed;
    // Unlike QFile::rename(), this replaces an existing target, and on POSIX systems in a single
    // step. The error_code overload reports a failure without throwing.
    std::filesystem::rename(QFile::encodeName(aside.fileName()).toStdString(), QFile::encodeName(target).toStdString(), failed);
    if (failed)
        return fail(error, QStringLiteral("バックアップを「%1」に置けません。\n%2").arg(target, QString::fromStdString(failed.message())));
    // The file now belongs at the target, so the temporary object must no longer delete anything.
    aside.setAutoRemove(false);
    return true;
}
