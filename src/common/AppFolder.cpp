#include "common/AppFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {
const QString kSettings = QStringLiteral("/sys.ini");
const QString kHelp = QStringLiteral("/HarvelonHelp.html");

QString sharedFolderOf(const QString &executableFolder)
{
    return QDir::cleanPath(executableFolder + QStringLiteral("/../share/harvelon"));
}

// The XDG base-directory rule: a relative or empty XDG_DATA_HOME does not count.
QString userDataFolder(const AppFolder::Situation &situation)
{
    const QString base = !situation.xdgDataHome.isEmpty() && QDir::isAbsolutePath(situation.xdgDataHome)
                             ? situation.xdgDataHome
                             : situation.home + QStringLiteral("/.local/share");
    return base + QStringLiteral("/Harvelon");
}
} // namespace

AppFolder::AppFolder(QString folder)
    : m_folder(QDir::cleanPath(std::move(folder)))
    , m_templateDatabase(m_folder + QStringLiteral("/Data/source/DBS.mdb"))
    , m_helpFile(m_folder + kHelp)
{
}

AppFolder::AppFolder(QString folder, QString templateDatabase, QString helpFile, QString settingsBesideProgram)
    : m_folder(QDir::cleanPath(std::move(folder)))
    , m_templateDatabase(std::move(templateDatabase))
    , m_helpFile(std::move(helpFile))
    , m_settingsBesideProgram(std::move(settingsBesideProgram))
{
}

AppFolder AppFolder::resolve(const Situation &situation)
{
    const AppFolder beside(situation.executableFolder);
    // The shared data folder marks an installation even where the folder is writable (root
    // runs /usr/bin/harvelon too), so that settings never land among the system's programs.
    if (situation.executableFolderWritable && !situation.sharedDataPresent)
        return beside;
    if (situation.sharedDataPresent) {
        const QString shared = sharedFolderOf(beside.path());
        return AppFolder(userDataFolder(situation), shared + QStringLiteral("/DBS.mdb"), shared + kHelp,
                         beside.settingsFile());
    }
    // A portable copy that cannot be written (a read-only share, a CD): what it brings is read
    // beside it, what the user changes is kept in the user's folder.
    return AppFolder(userDataFolder(situation), beside.templateDatabase(), beside.helpFile(), beside.settingsFile());
}

AppFolder AppFolder::ofExecutable()
{
    Situation situation;
    situation.executableFolder = QCoreApplication::applicationDirPath();
    situation.executableFolderWritable = QFileInfo(situation.executableFolder).isWritable();
    situation.sharedDataPresent = QFileInfo(sharedFolderOf(situation.executableFolder)).isDir();
    situation.xdgDataHome = qEnvironmentVariable("XDG_DATA_HOME");
    situation.home = QDir::homePath();
    return resolve(situation);
}

QString AppFolder::settingsFile() const
{
    return m_folder + kSettings;
}

QString AppFolder::settingsToRead() const
{
    const QString own = settingsFile();
    if (!m_settingsBesideProgram.isEmpty() && !QFileInfo::exists(own) && QFileInfo::exists(m_settingsBesideProgram))
        return m_settingsBesideProgram;
    return own;
}

QString AppFolder::templateDatabase() const
{
    return m_templateDatabase;
}

QString AppFolder::defaultDatabase() const
{
    return m_folder + QStringLiteral("/Data/MainDB.mdb");
}

QString AppFolder::keywordHistory() const
{
    return m_folder + QStringLiteral("/find.txt");
}

QString AppFolder::helpFile() const
{
    return m_helpFile;
}

bool AppFolder::makeFolders(QString *error) const
{
    const QString data = QFileInfo(defaultDatabase()).absolutePath();
    if (QDir().mkpath(data))
        return true;
    if (error)
        *error = QStringLiteral("フォルダ「%1」を作成できません。").arg(data);
    return false;
}
