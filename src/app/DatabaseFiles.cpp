#include "app/DatabaseFiles.h"

#include "app/AccessConversionOffer.h"
#include "app/DatabaseFileName.h"
#include "app/DatabaseStartup.h"
#include "common/Messages.h"
#include "common/Pickers.h"
#include "common/ProgressView.h"
#include "common/UiServices.h"
#include "data/Connection.h"
#include "data/TemplateDatabase.h"
#include "files/DatabaseBackup.h"
#include "files/JetSignature.h"
#include "files/RegisterLocation.h"
#include "server/ServerBackup.h"
#include "server/ServerRegister.h"

#include <QFileInfo>

namespace {
const QString kCreateTitle = QStringLiteral("新規データベースの作成");
const QString kBackupTitle = QStringLiteral("データベースのバックアップ");
const QString kSwitchErrorTitle = QStringLiteral("データベース変更エラー");

// Tells the user that a file of the chosen name, if there was one, is untouched.
QString keptNote(bool existed)
{
    // Callers must find out whether the file existed before they start writing, since afterwards a
    // new file could pass for an old one.
    return existed ? QStringLiteral("\n\n同じ名前の既存のファイルは元のまま残っています。") : QString();
}
} // namespace

DatabaseFiles::DatabaseFiles(AppFolder folder)
    : m_folder(std::move(folder))
{
}

bool DatabaseFiles::refusesTarget(const QString &path, const QString &title) const
{
    const QString inUse = Connection::location().text();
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

void DatabaseFiles::reconnect(const RegisterLocation &previous, const QString &failure, const QString &title) const
{
    Messages &messages = UiServices::messages();
    const QString lead = failure.isEmpty() ? QString() : failure + QStringLiteral("\n\n");
    QString error;
    if (Connection::open(previous, &error)) {
        if (!failure.isEmpty())
            messages.warn(lead + QStringLiteral("元のデータベース「%1」に接続し直しました。").arg(previous.forPeople()), title);
        return;
    }
    // The database in use went away while it was open (moved or deleted): as at start-up, the
    // program goes on with the template, so that nothing runs on a closed connection.
    messages.warn(lead + QStringLiteral("元のデータベース「%1」にも接続できませんでした。\n%2\n\nひな形データベースに接続します。新規作成後、接続変更を行って下さい。")
                             .arg(previous.forPeople(), error),
                  title);
    DatabaseStartup::connectTemplate(m_folder);
}

RegisterLocation DatabaseFiles::createNew() const
{
    Pickers::FileRequest request;
    request.title = kCreateTitle;
    request.presetPath = m_folder.defaultDatabase();
    request.filters = DatabaseFileName::databaseFilters();
    request.preselectedFilter = 1;
    request.acceptsAddress = true;
    const RegisterLocation chosen = RegisterLocation::of(UiServices::pickers().saveFile(request));
    if (chosen.isEmpty())
        return {};
    if (chosen.isServer())
        return createOnServer(chosen);
    const QString &path = chosen.text();
    if (refusesTarget(path, kCreateTitle))
        return {};
    // An office's Access register is never replaced by an empty one: it is brought in by
    // choosing it to connect, which converts it.
    if (JetSignature::isAccessFile(path)) {
        UiServices::messages().warn(QStringLiteral("「%1」はAccessのデータベースなので、新しいデータベースで置き換えません。\n"
                                                   "Harvelonのデータベースに変換するには、「連結データベース変更」でこのファイルを選んで下さい。")
                                        .arg(path),
                                    kCreateTitle);
        return {};
    }

    // A template that went missing is made again from the schema before it is copied.
    const QString templatePath = m_folder.templateDatabase();
    const bool existed = QFileInfo::exists(path);
    QString error;
    if (!TemplateDatabase::ensure(templatePath, &error) || !DatabaseBackup::copy(templatePath, path, &error)) {
        UiServices::messages().warn(QStringLiteral("新しいデータベース「%1」を作成できませんでした。\n%2").arg(path, error) + keptNote(existed),
                                    kCreateTitle);
        return {};
    }
    const RegisterLocation previous = Connection::location();
    if (Connection::open(chosen, &error))
        return chosen;
    reconnect(previous, QStringLiteral("新しいデータベース「%1」に接続できませんでした。\n%2").arg(path, error), kCreateTitle);
    return {};
}

RegisterLocation DatabaseFiles::createOnServer(const RegisterLocation &server) const
{
    // The server refuses a database that holds tables already, the one in use among them.
    QString error;
    if (!ServerRegister::create(server, &error)) {
        UiServices::messages().warn(QStringLiteral("新しいデータベース「%1」を作成できませんでした。\n%2").arg(server.forPeople(), error), kCreateTitle);
        return {};
    }
    const RegisterLocation previous = Connection::location();
    if (Connection::open(server, &error))
        return server;
    reconnect(previous, QStringLiteral("新しいデータベース「%1」に接続できませんでした。\n%2").arg(server.forPeople(), error), kCreateTitle);
    return {};
}

QString DatabaseFiles::backup(const RegisterLocation &database, const QDate &today) const
{
    if (database.isServer())
        return backupServer(database, today);
    const QString &databasePath = database.text();
    Pickers::FileRequest request;
    request.title = kBackupTitle;
    request.presetPath = DatabaseBackup::datedName(databasePath, today);
    request.filters = DatabaseFileName::databaseFilters();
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

QString DatabaseFiles::backupServer(const RegisterLocation &server, const QDate &today) const
{
    // The server's own dump tool writes the backup; the user only chooses where it goes.
    const QString folder = UiServices::pickers().folder(QStringLiteral("バックアップを保存するフォルダを選択して下さい。"),
                                                        QFileInfo(m_folder.defaultDatabase()).absolutePath());
    if (folder.isEmpty())
        return QString();
    const QString path = ServerBackup::datedName(server, folder, today);
    const bool existed = QFileInfo::exists(path);
    if (existed && !UiServices::messages().confirm(QStringLiteral("「%1」は既にあります。置き換えますか？").arg(path), kBackupTitle))
        return QString();
    QString error;
    bool stopped = false;
    ProgressView &progress = UiServices::progress();
    progress.begin(QStringLiteral("「%1」にバックアップしています…").arg(QFileInfo(path).fileName()), kBackupTitle);
    // The size of a dump is known only at its end: the view is told the bytes so far.
    const bool written = ServerBackup::write(server, path, &error, [&progress](qint64 bytes) { return progress.step(bytes, 0); }, &stopped);
    progress.end();
    if (stopped) {
        UiServices::messages().inform(QStringLiteral("バックアップを中止しました。何も書き込んでいません。") + keptNote(existed), kBackupTitle);
        return QString();
    }
    if (!written) {
        UiServices::messages().warn(QStringLiteral("バックアップ「%1」を作成できませんでした。\n%2").arg(path, error) + keptNote(existed),
                                    kBackupTitle);
        return QString();
    }
    return path;
}

DatabaseFiles::SwitchOutcome DatabaseFiles::switchTo(const RegisterLocation &current, RegisterLocation *chosen) const
{
    Pickers::FileRequest request;
    request.title = QStringLiteral("連結データベースの変更");
    // From a server's database the files to choose from are in the program's data folder.
    request.presetPath = QFileInfo(current.isServer() ? m_folder.defaultDatabase() : current.text()).absolutePath();
    request.filters = DatabaseFileName::databaseFilters();
    request.preselectedFilter = 1;
    request.acceptsAddress = true;
    RegisterLocation location = RegisterLocation::of(UiServices::pickers().openFile(request));
    // An office's Access register is converted into a new register first, which is then the
    // one connected.
    if (!location.isEmpty() && !location.isServer() && JetSignature::isAccessFile(location.text()))
        location = RegisterLocation::of(AccessConversionOffer::offer(location.text(), request.title));
    if (location.isEmpty())
        return SwitchOutcome::Cancelled;

    QString error;
    if (Connection::open(location, &error)) {
        *chosen = location;
        return SwitchOutcome::Switched;
    }
    // A file is either ours or not; a server may be unreachable, refuse the sign-in or hold
    // another program's tables, and the user needs to know which.
    UiServices::messages().warn(location.isServer()
                                    ? QStringLiteral("サーバーのデータベース「%1」に接続できませんでした。\n%2").arg(location.forPeople(), error)
                                    : QStringLiteral("形式不適合のため指定データベースに接続できませんでした。"),
                                kSwitchErrorTitle);
    reconnect(current, QString(), kSwitchErrorTitle);
    return SwitchOutcome::Refused;
}
