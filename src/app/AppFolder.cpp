/*
 * Builds the paths of the program's own files by appending fixed names to one stored folder;
 * nothing here checks that a file exists.
 */
#include "app/AppFolder.h"

#include <QCoreApplication>
#include <QDir>

// The cleaned path normally has no trailing slash, so "/opt/app/" gives "/opt/app/sys.ini".
AppFolder::AppFolder(QString folder)
    : m_folder(QDir::cleanPath(std::move(folder)))
{
}

AppFolder AppFolder::ofExecutable()
{
    // Qt needs the QCoreApplication to exist before this call.
    return AppFolder(QCoreApplication::applicationDirPath());
}

QString AppFolder::settingsFile() const
{
    return m_folder + QStringLiteral("/sys.ini");
}

QString AppFolder::templateDatabase() const
{
    return m_folder + QStringLiteral("/Data/source/DBS.mdb");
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
    return m_folder + QStringLiteral("/HarvelonHelp.html");
}
