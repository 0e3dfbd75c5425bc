#include "cli/DatabaseOption.h"

#include "common/AppFolder.h"
#include "common/SysIni.h"
#include "data/Connection.h"

#include <utility>

namespace {
QString g_notes;
}

bool DatabaseOption::open(const QString &given, QString *error)
{
    QString named = given;
    if (named.isEmpty()) {
        const QString settings = AppFolder::ofExecutable().settingsToRead();
        const SysIni::Contents contents = SysIni::read(settings);
        if (!contents.error.isEmpty()) {
            *error = QStringLiteral("cannot read %1: %2").arg(settings, contents.error);
            return false;
        }
        if (contents.fieldsRead < 1 || contents.database.isEmpty()) {
            *error = QStringLiteral("no database: %1 names none (give --db PATH or a server ADDRESS)").arg(settings);
            return false;
        }
        named = contents.database;
    }
    const RegisterLocation location = RegisterLocation::of(named);
    QString reason;
    // Every command that names its database this way only reads it.
    if (!Connection::open(location, &reason, Connection::Verdict::AtOpen, Connection::Purpose::Reading)) {
        *error = QStringLiteral("cannot read the database %1: %2").arg(location.forPeople(), reason);
        return false;
    }
    g_notes = Connection::leftoverReport();
    return true;
}

QString DatabaseOption::takeNotes()
{
    return std::exchange(g_notes, QString());
}
