#include "cli/DatabaseOption.h"

#include "common/AppFolder.h"
#include "common/SysIni.h"
#include "data/Connection.h"
#include "files/RegisterLocation.h"

#include <utility>

namespace {
QString g_notes;
}

bool DatabaseOption::open(const QString &given, QString *error)
{
    QString path = given;
    if (path.isEmpty()) {
        const QString settings = AppFolder::ofExecutable().settingsToRead();
        const SysIni::Contents contents = SysIni::read(settings);
        if (!contents.error.isEmpty()) {
            *error = QStringLiteral("cannot read %1: %2").arg(settings, contents.error);
            return false;
        }
        if (contents.fieldsRead < 1 || contents.databasePath.isEmpty()) {
            *error = QStringLiteral("no database: %1 names none (give --db PATH or a server ADDRESS)").arg(settings);
            return false;
        }
        path = contents.databasePath;
    }
    QString reason;
    // Every command that names its database this way only reads it.
    if (!Connection::open(path, &reason, Connection::Verdict::AtOpen, Connection::Purpose::Reading)) {
        *error = QStringLiteral("cannot read the database %1: %2").arg(RegisterLocation::of(path).forPeople(), reason);
        return false;
    }
    g_notes = Connection::leftoverReport();
    return true;
}

QString DatabaseOption::takeNotes()
{
    return std::exchange(g_notes, QString());
}
