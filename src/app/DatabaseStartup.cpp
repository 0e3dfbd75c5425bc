#include "app/DatabaseStartup.h"

#include "app/AccessConversionOffer.h"
#include "app/DatabaseFileName.h"
#include "common/Messages.h"
#include "common/Pickers.h"
#include "common/SysIni.h"
#include "common/UiServices.h"
#include "data/Connection.h"
#include "data/TemplateDatabase.h"
#include "files/DatabaseBackup.h"
#include "files/JetSignature.h"
#include "files/RegisterLeftovers.h"
#include "files/RegisterLocation.h"

#include <QFileInfo>
#include <QTemporaryDir>

namespace {
const QString kConnectTitle = QStringLiteral("データベース接続エラー");

// A new database from the schema at path. It is made aside and copied into place as every new
// database is, so a failure leaves a file of that name as it was.
bool createFromSchema(const QString &path, QString *error)
{
    QTemporaryDir aside;
    if (!aside.isValid()) {
        *error = aside.errorString();
        return false;
    }
    const QString fresh = aside.filePath(QStringLiteral("new.mdb"));
    return TemplateDatabase::create(fresh, error) && DatabaseBackup::copy(fresh, path, error);
}
} // namespace

DatabaseStartup::Outcome DatabaseStartup::run(const AppFolder &folder, const std::function<void()> &createNew,
                                              const std::function<void()> &readWhileChecked)
{
    Messages &messages = UiServices::messages();
    Outcome outcome;
    const RegisterLocation templateFile = RegisterLocation::of(folder.templateDatabase());
    outcome.location = templateFile;

    // An installed program's folder is made on its first start; without it neither the new
    // database nor sys.ini could be saved there.
    QString folderError;
    if (!folder.makeFolders(&folderError))
        messages.warn(folderError);

    const SysIni::Contents settings = SysIni::read(folder.settingsToRead());
    if (!settings.error.isEmpty())
        messages.warn(QStringLiteral("設定ファイルを読めません。\n%1").arg(settings.error), kConnectTitle);
    if (settings.fieldsRead >= 1)
        outcome.location = RegisterLocation::of(settings.database);
    outcome.modeFlag = settings.modeFlag;

    const bool onServer = outcome.location.isServer();
    if (!onServer && !QFileInfo::exists(outcome.location.text()) && outcome.location != templateFile) {
        // An interrupted compaction of an earlier version could leave the data in its temporary
        // file alone; the user is told where before anything new is made.
        RegisterLeftovers leftovers(outcome.location.text());
        leftovers.tidy();
        const QString found = leftovers.report();
        messages.warn(QStringLiteral("前回接続していたデータベースが同場所に存在しません。新規作成起動後、接続変更を行って下さい。")
                          + (found.isEmpty() ? QString() : QStringLiteral("\n\n") + found),
                      kConnectTitle);
        outcome.location = RegisterLocation();
    }
    if (outcome.location.isEmpty())
        outcome.location = templateFile;
    // sys.ini may still name the office's Access register: converted, the new register is the
    // one in use from now on (sys.ini names it at the close). Declined, the file is refused
    // below as any file that does not open.
    if (!onServer && outcome.location != templateFile && JetSignature::isAccessFile(outcome.location.text())) {
        const QString converted = AccessConversionOffer::offer(outcome.location.text(), kConnectTitle);
        if (!converted.isEmpty())
            outcome.location = RegisterLocation::of(converted);
    }

    QString error;
    while (outcome.location != templateFile
           && !Connection::open(outcome.location, &error, Connection::Verdict::Later)
           && Connection::refusedForCompaction()) {
        // Nothing else is offered while the database is compacted: a new database made now
        // would only stand in the way of the compacted one.
        if (!messages.confirm(error + QStringLiteral("\n\n「はい」でもう一度接続します。「いいえ」でHarvelonを終了します。"),
                              kConnectTitle, Messages::Answer::Yes))
            return outcome;
    }
    // The user waits for the quick check and the first selection together, not one after the
    // other; a damaged file is then refused below like any file that does not open.
    if (!onServer && outcome.location != templateFile && Connection::isOpen()) {
        readWhileChecked();
        outcome.readWhileChecked = Connection::takeVerdict(&error);
    }
    // A server that is down or out of reach is often back a moment later: the user may try
    // again before going on without it.
    while (onServer && !Connection::isOpen()
           && messages.confirm(QStringLiteral("サーバーのデータベース「%1」に接続できません。\n%2\n\n"
                                              "「はい」でもう一度接続します。「いいえ」でサーバーを使わずに起動します。新規作成起動後、接続変更を行って下さい。")
                                   .arg(outcome.location.forPeople(), error),
                               kConnectTitle, Messages::Answer::Yes))
        Connection::open(outcome.location, &error);
    if (onServer && !Connection::isOpen()) {
        outcome.location = templateFile;
    } else if (outcome.location != templateFile && !Connection::isOpen()) {
        messages.warn(QStringLiteral("データベース「%1」を開けません。\n%2\n\n新規作成起動後、接続変更を行って下さい。")
                          .arg(outcome.location.forPeople(), error),
                      kConnectTitle);
        outcome.location = templateFile;
    }

    // Whatever the create command ends with (the new file, the template again, or a database the
    // user chose when the template was unusable), the connection tells what is in use.
    if (outcome.location == templateFile && connectTemplate(folder).connected && Connection::location() == templateFile)
        createNew();
    outcome.connected = Connection::isOpen();
    if (outcome.connected)
        outcome.location = Connection::location();
    return outcome;
}

DatabaseStartup::Outcome DatabaseStartup::connectTemplate(const AppFolder &folder)
{
    Outcome outcome;
    outcome.location = RegisterLocation::of(folder.templateDatabase());
    QString error;
    if (TemplateDatabase::ensure(outcome.location.text(), &error) && Connection::open(outcome.location, &error)) {
        outcome.connected = true;
        return outcome;
    }
    UiServices::messages().warn(QStringLiteral("ひな形データベース「%1」を開けません。\n%2").arg(outcome.location.forPeople(), error), kConnectTitle);
    outcome.connected = recoverWithoutTemplate(outcome, folder);
    return outcome;
}

bool DatabaseStartup::recoverWithoutTemplate(Outcome &outcome, const AppFolder &folder)
{
    Messages &messages = UiServices::messages();
    // Without a usable template the user can still make a fresh database from the schema or
    // connect to one that exists.
    while (true) {
        const bool create = messages.confirm(QStringLiteral("新しいデータベースを作成しますか？\n「いいえ」を選ぶと既存のデータベースを選択します。"),
                                             kConnectTitle, Messages::Answer::Yes);
        Pickers::FileRequest request;
        request.presetPath = folder.defaultDatabase();
        request.filters = DatabaseFileName::databaseFilters();
        request.preselectedFilter = 1;
        request.title = create ? QStringLiteral("新規データベースの作成") : QStringLiteral("連結データベースの変更");
        QString path = create ? UiServices::pickers().saveFile(request) : UiServices::pickers().openFile(request);
        if (!create && !path.isEmpty() && JetSignature::isAccessFile(path))
            path = AccessConversionOffer::offer(path, request.title);
        if (path.isEmpty())
            return false;
        const RegisterLocation chosen = RegisterLocation::of(path);
        QString error;
        if (create && !createFromSchema(path, &error)) {
            messages.warn(QStringLiteral("データベース「%1」を作成できません。\n%2").arg(chosen.forPeople(), error), kConnectTitle);
            continue;
        }
        if (Connection::open(chosen, &error)) {
            outcome.location = chosen;
            return true;
        }
        messages.warn(QStringLiteral("データベース「%1」を開けません。\n%2").arg(chosen.forPeople(), error), kConnectTitle);
    }
}
