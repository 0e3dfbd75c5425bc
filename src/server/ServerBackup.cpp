#include "server/ServerBackup.h"

#include "common/Failure.h"
#include "common/SafeFile.h"
#include "files/DatabaseAddress.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace {

const QByteArray kSignature = QByteArrayLiteral("PGDMP");
const int kWaitMs = 50;

// libpq reads each part of an address from its own variable as well.
QProcessEnvironment environmentOf(const DatabaseAddress &address)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const auto &[variable, value] : address.environment())
        environment.insert(variable, value);
    return environment;
}

// Debian keeps the server's programs outside the search path when only the server is installed.
QString pgDump()
{
    const QString found = QStandardPaths::findExecutable(QStringLiteral("pg_dump"));
    if (!found.isEmpty())
        return found;
    const QStringList versions = QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::Reversed);
    for (const QString &version : versions) {
        const QString candidate = QStringLiteral("/usr/lib/postgresql/%1/bin/pg_dump").arg(version);
        if (QFileInfo(candidate).isExecutable())
            return candidate;
    }
    return QString();
}

} // namespace

QString ServerBackup::datedName(const RegisterLocation &server, const QString &folder, const QDate &day)
{
    const std::optional<DatabaseAddress> parsed = server.address(nullptr);
    const QString database = parsed ? parsed->database() : QStringLiteral("register");
    return QDir(folder).filePath(database + day.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".dump"));
}

bool ServerBackup::write(const RegisterLocation &server, const QString &target, QString *error, const Progress &progress, bool *stopped)
{
    if (stopped)
        *stopped = false;
    const std::optional<DatabaseAddress> address = server.address(error);
    if (!address)
        return false;
    const QString program = pgDump();
    if (program.isEmpty())
        return fail(error, QStringLiteral("pg_dump が見つかりません。PostgreSQLのクライアント（パッケージ postgresql-client）を入れて下さい。"));

    // Without a file of its own, pg_dump writes the dump to its output.
    QProcess dump;
    dump.setProgram(program);
    dump.setArguments({QStringLiteral("--format=custom"), QStringLiteral("--no-password")});
    dump.setProcessEnvironment(environmentOf(*address));
    const auto end = [&dump] {
        dump.kill();
        dump.waitForFinished(-1);
    };
    const SafeFile::Fill fill = [&](QFileDevice &file, QString *why) {
        dump.start();
        if (!dump.waitForStarted(-1))
            return fail(why, QStringLiteral("pg_dump を起動できません。\n詳細: %1").arg(dump.errorString()));
        dump.closeWriteChannel();
        qint64 written = 0;
        QByteArray head;
        for (bool running = true; running;) {
            // Short waits, so that the progress is told (and the window answers) while the
            // server is slow to send; once pg_dump has ended, what it wrote last is taken.
            if (!dump.waitForReadyRead(kWaitMs))
                running = dump.state() != QProcess::NotRunning;
            const QByteArray chunk = dump.readAllStandardOutput();
            head += chunk.left(kSignature.size() - head.size());
            if (!SafeFile::put(file, chunk.constData(), chunk.size(), why)) {
                end();
                return false;
            }
            written += chunk.size();
            if (progress && !progress(written)) {
                end();
                if (stopped)
                    *stopped = true;
                return fail(why, QStringLiteral("バックアップを中止しました。"));
            }
        }
        const QString said = QString::fromLocal8Bit(dump.readAllStandardError()).trimmed();
        if (dump.exitStatus() != QProcess::NormalExit || dump.exitCode() != 0)
            return fail(why, QStringLiteral("pg_dump がバックアップを作成できませんでした。\n詳細: %1").arg(said.isEmpty() ? dump.errorString() : said));
        // A custom-format dump begins with its signature; anything else is not a finished dump.
        if (head != kSignature)
            return fail(why, QStringLiteral("pg_dump の出力はバックアップの形になっていません。"));
        return true;
    };
    QString reason;
    if (SafeFile::writeWith(target, fill, &reason))
        return true;
    if (dump.state() != QProcess::NotRunning)
        end();
    return fail(error, reason);
}
