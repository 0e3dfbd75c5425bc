#include "app/DatabaseFiles.h"

#include "common/Messages.h"
#include "common/Pickers.h"
#include "common/UiServices.h"
#include "data/Connection.h"
#include "data/TemplateDatabase.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

DatabaseFiles::DatabaseFiles(AppFolder folder)
    : m_folder(std::move(folder))
{
}

QStringList DatabaseFiles::databaseFilters()
{
    return {QStringLiteral("すべてのファイル (*.*)"), QStringLiteral("mdbファイル (*.mdb)")};
}

bool DatabaseFiles::copyReplacing(const QString &from, const QString &to, QString *error)
{
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly)) {
        if (error)
            *error = source.errorString();
        return false;
    }
    QSaveFile target(to);
    if (!target.open(QIODevice::WriteOnly)) {
        if (error)
            *error = target.errorString();
        return false;
    }
    while (!source.atEnd()) {
        const QByteArray chunk = source.read(1 << 20);
        if (chunk.isEmpty() && source.error() != QFileDevice::NoError) {
            if (error)
                *error = source.errorString();
            target.cancelWriting();
            return false;
        }
        if (target.write(chunk) != chunk.size()) {
            if (error)
                *error = target.errorString();
            target.cancelWriting();
            return false;
        }
    }
    if (!target.commit()) {
        if (error)
            *error = target.errorString();
        return false;
    }
    return true;
}

QString DatabaseFiles::createNew() const
{
    Pickers::FileRequest request;
    request.title = QStringLiteral("新規データベースの作成");
    request.presetPath = m_folder.defaultDatabase();
    request.filters = databaseFilters();
    request.preselectedFilter = 1;
    const QString path = UiServices::pickers().saveFile(request);
    if (path.isEmpty())
        return QString();

    // The command ends without a message when the copy or the connection fails.
    // A template that went missing is made again from the schema before it is copied.
    const QString templatePath = m_folder.templateDatabase();
    if (QFileInfo(path).absoluteFilePath() == QFileInfo(templatePath).absoluteFilePath())
        return QString();
    if (!TemplateDatabase::ensure(templatePath, nullptr) || !copyReplacing(templatePath, path, nullptr))
        return QString();
    if (!Connection::open(path, nullptr))
        return QString();
    return path;
}

QString DatabaseFiles::backupProposal(const QString &databasePath, const QDate &today)
{
    return databasePath.left(databasePath.size() - 4) + today.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".mdb");
}

QString DatabaseFiles::backup(const QString &databasePath, const QDate &today) const
{
    Pickers::FileRequest request;
    request.title = QStringLiteral("データベースのバックアップ");
    request.presetPath = backupProposal(databasePath, today);
    request.filters = databaseFilters();
    request.preselectedFilter = 1;
    const QString path = UiServices::pickers().saveFile(request);
    if (path.isEmpty())
        return QString();
    if (QFileInfo(path).absoluteFilePath() == QFileInfo(databasePath).absoluteFilePath())
        return QString();
    // The command ends without a message when the copy fails.
    if (!copyReplacing(databasePath, path, nullptr))
        return QString();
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
    UiServices::messages().warn(QStringLiteral("形式不適合のため指定データベースに接続できませんでした。"),
                                QStringLiteral("データベース変更エラー"));
    QString error;
    if (!Connection::open(currentPath, &error)) {
        UiServices::messages().warn(
            QStringLiteral("元のデータベース「%1」にも接続できませんでした。%2").arg(currentPath, error),
            QStringLiteral("データベース変更エラー"));
    }
    return SwitchOutcome::Refused;
}
