#include "app/DatabaseFiles.h"

#include "app/DatabaseStartup.h"
#include "common/Messages.h"
#include "common/Pickers.h"
#include "common/UiServices.h"
#include "data/Connection.h"
#include "data/DatabaseBackup.h"
#include "data/TemplateDatabase.h"

#include <QFileInfo>

namespace {
const QString kCreateTitle = QStringLiteral("新規データベースの作成");
const QString kBackupTitle = QStringLiteral("データベースのバックアップ");
const QString kSwitchErrorTitle = QStringLiteral("データベース変更エラー");

// Tells the user that a file of the chosen name, if there was one, is untouched.
QString keptNote(bool existed)
{
    return existed ? QStringLiteral("\n\n同じ名前の既存のファイルは元のまま残っています。") : QString();
}
} // namespace

DatabaseFiles::DatabaseFiles(AppFolder folder)
    : m_folder(std::move(folder))
{
}

QStringList DatabaseFiles::databaseFilters()
{
    return {QStringLiteral("すべてのファイル (*.*)"), QStringLiteral("mdbファイル (*.mdb)")};
}

bool DatabaseFiles::refusesTarget(const QString &path, const QString &title) const
{
    const QString inUse = Connection::path();
    if (!inUse.isEmpty() && DatabaseBackup::sameFile(path, inUse)) {
        UiServices::messages().warn(QStringLiteral("「%1」は使用中のデータベースです。別のファイル名を指定して下さい。").arg(path), title);
        return true;
    }
    if (DatabaseBackup::sameFile(path, m_folder.templateDatabase())) {
        UiServices::messages().warn(QStringLiteral("「%1」はひな形データベースです。別のファイル名を指定して下さい。").arg(path), title);
        return true;
    }
    return false;
}

void DatabaseFiles::reconnect(const QString &previous, const QString &failure, const QString &title) const
{
    Messages &messages = UiServices::messages();
    const QString lead = failure.isEmpty() ? QString() : failure + QStringLiteral("\n\n");
    QString error;
    if (Connection::open(previous, &error)) {
        if (!failure.isEmpty())
            messages.warn(lead + QStringLiteral("元のデータベース「%1」に接続し直しました。").arg(previous), title);
        return;
    }
    // The database in use went away while it was open (moved or deleted): as at start-up, the
    // program goes on with the template, so that nothing runs on a closed connection.
    messages.warn(lead + QStringLiteral("元のデータベース「%1」にも接続できませんでした。\n%2\n\nひな形データベースに接続します。新規作成後、接続変更を行って下さい。")
                             .arg(previous, error),
                  title);
    DatabaseStartup::connectTemplate(m_folder);
}

QString DatabaseFiles::createNew() const
{
    Pickers::FileRequest request;
    request.title = kCreateTitle;
    request.presetPath = m_folder.defaultDatabase();
    request.filters = databaseFilters();
    request.preselectedFilter = 1;
    const QString path = UiServices::pickers().saveFile(request);
    if (path.isEmpty() || refusesTarget(path, kCreateTitle))
        return QString();

    // A template that went missing is made again from the schema before it is copied.
    const QString templatePath = m_folder.templateDatabase();
    const bool existed = QFileInfo::exists(path);
    QString error;
    if (!TemplateDatabase::ensure(templatePath, &error) || !DatabaseBackup::copy(templatePath, path, &error)) {
        UiServices::messages().warn(QStringLiteral("新しいデータベース「%1」を作成できませんでした。\n%2").arg(path, error) + keptNote(existed),
                                    kCreateTitle);
        return QString();
    }
    const QString previous = Connection::path();
    if (Connection::open(path, &error))
        return path;
    reconnect(previous, QStringLiteral("新しいデータベース「%1」に接続できませんでした。\n%2").arg(path, error), kCreateTitle);
    return QString();
}

QString DatabaseFiles::backupProposal(const QString &databasePath, const QDate &today)
{
    return DatabaseBackup::datedName(databasePath, today);
}

QString DatabaseFiles::backup(const QString &databasePath, const QDate &today) const
{
    Pickers::FileRequest request;
    request.title = kBackupTitle;
    request.presetPath = backupProposal(databasePath, today);
    request.filters = databaseFilters();
    request.preselectedFilter = 1;
    const QString path = UiServices::pickers().saveFile(request);
    if (path.isEmpty() || refusesTarget(path, kBackupTitle))
        return QString();
    const bool existed = QFileInfo::exists(path);
    QString error;
    if (!DatabaseBackup::copy(databasePath, path, &error)) {
        UiServices::messages().warn(QStringLiteral("バックアップ「%1」を作成できませんでした。\n%2").arg(path, error) + keptNote(existed),
                                    kBackupTitle);
        return QString();
    }
    return path;
}

DatabaseFiles::SwitchOutcome DatabaseFiles::switchTo(const QString &currentPath, QString *newPath) const
{
    Pickers::FileRequest request;
    request.title = QStringLiteral("連結データベースの変更");
    request.presetPath = QFileInfo(currentPath).absolutePath();
    request.filters = databaseFilters();
    request.preselectedFilter = 1;
    const QString path = UiServices::pickers().openFile(request);
    if (path.isEmpty())
        return SwitchOutcome::Cancelled;

    if (Connection::open(path, nullptr)) {
        *newPath = path;
        return SwitchOutcome::Switched;
    }
    UiServices::messages().warn(QStringLiteral("形式不適合のため指定データベースに接続できませんでした。"), kSwitchErrorTitle);
    reconnect(currentPath, QString(), kSwitchErrorTitle);
    return SwitchOutcome::Refused;
}
