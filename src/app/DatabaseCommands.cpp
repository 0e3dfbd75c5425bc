/*
 * Runs the database-file commands and hands the window an Outcome saying what to show next.
 * m_location is the database the window works on; create and switchDatabase compare it with
 * Connection::location() to notice that another one is connected. Neither changes it, so the
 * caller must pass the location of a Connected outcome to adopt before the next command.
 */
#include "app/DatabaseCommands.h"

#include "app/DatabaseFileName.h"
#include "app/DatabaseFiles.h"
#include "common/Messages.h"
#include "common/UiServices.h"
#include "data/Connection.h"

#include <QDate>

DatabaseCommands::DatabaseCommands(AppFolder folder)
    : m_folder(std::move(folder))
{
}

DatabaseCommands::Outcome DatabaseCommands::create()
{
    const RegisterLocation made = DatabaseFiles(m_folder).createNew();
    if (made.isEmpty()) {
        // An empty result alone does not say what is connected now. If the connection still stands
        // at m_location, the window has nothing to change; otherwise it must show the database
        // connected instead.
        if (Connection::location() == m_location)
            return {};
        return {Next::Connected, Connection::location()};
    }
    Outcome outcome{Next::Connected, made};
    outcome.startAdding = true;
    return outcome;
}

void DatabaseCommands::backup(const QDate &today) const
{
    DatabaseFiles(m_folder).backup(m_location, today);
}

DatabaseCommands::Outcome DatabaseCommands::switchDatabase()
{
    RegisterLocation chosen;
    switch (DatabaseFiles(m_folder).switchTo(m_location, &chosen)) {
    case DatabaseFiles::SwitchOutcome::Cancelled:
        return {};
    case DatabaseFiles::SwitchOutcome::Switched: {
        Outcome outcome{Next::Connected, chosen};
        outcome.switched = true;
        return outcome;
    }
    case DatabaseFiles::SwitchOutcome::Refused:
        // When the previous database has gone too, the window goes on with the template.
        if (Connection::location() != m_location)
            return {Next::Connected, Connection::location()};
        // The location can stay empty because m_location still names the database to show.
        return {Next::PreviousAgain, {}};
    }
    // Each case above returns, so only a value outside the three enumerators gets here.
    return {};
}

void DatabaseCommands::tellSwitched(const Outcome &outcome) const
{
    if (!outcome.switched)
        return;
    // When the path is too short to yield a file name, the whole location is shown instead.
    UiServices::messages().inform(QStringLiteral("データベース") + DatabaseFileName::of(outcome.location).value_or(outcome.location.text())
                                      + QStringLiteral("への接続が完了しました。"),
                                  QStringLiteral("連結データベース変更完了！"));
}

bool DatabaseCommands::templateInUse() const
{
    return m_location.text() == m_folder.templateDatabase();
}

bool DatabaseCommands::offerDatabaseInsteadOfTemplate() const
{
    return UiServices::messages().confirm(QStringLiteral("使用中のデータベースはひな形のため、出願を登録できません。\n"
                                                         "作業用のデータベースを新しく作成しますか？（入力中の内容は破棄されます）"),
                                          Messages::applicationTitle(), Messages::Answer::Yes);
}

bool DatabaseCommands::settleOnClose(bool shutdown, const PendingRecord &record)
{
    if (shutdown) {
        if (!record.storeQuietly())
            record.discard();
        return true;
    }
    // On Yes, the result of store() decides whether the window may close.
    if (UiServices::messages().confirm(QStringLiteral("編集中の内容を登録しますか？"), Messages::applicationTitle(),
                                       Messages::Answer::Yes))
        return record.store();
    record.discard();
    return true;
}
