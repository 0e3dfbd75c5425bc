/*
 * Turns an Access register into a new database file with the user's consent and returns the new
 * file's path. Control runs straight down: confirm, pick a target, check it, convert, report. A
 * step that does not go through returns an empty path, and nothing is converted before both checks
 * of the target have passed.
 */
#include "app/AccessConversionOffer.h"

#include "app/DatabaseFileName.h"
#include "common/Messages.h"
#include "common/Pickers.h"
#include "common/ProgressView.h"
#include "common/UiServices.h"
#include "jet/JetConversion.h"

#include <QFileInfo>

namespace {
const QString kTargetTitle = QStringLiteral("変換先のデータベース");
} // namespace

QString AccessConversionOffer::offer(const QString &accessFile, const QString &title)
{
    Messages &messages = UiServices::messages();
    const QString name = QFileInfo(accessFile).fileName();
    if (!messages.confirm(QStringLiteral("「%1」はAccessのデータベースです。Harvelonのデータベースに変換しますか？\n"
                                         "元のファイルは読むだけで、変更しません。")
                              .arg(name),
                          title, Messages::Answer::Yes))
        return {};
    Pickers::FileRequest request;
    request.title = kTargetTitle;
    request.presetPath = JetConversion::proposedTarget(accessFile);
    request.filters = DatabaseFileName::databaseFilters();
    request.preselectedFilter = 1;
    const QString target = UiServices::pickers().saveFile(request);
    if (target.isEmpty())
        return {};
    // A conversion makes a new file: neither the old register nor any other file is replaced.
    if (QFileInfo(target) == QFileInfo(accessFile)) {
        // The original file exists too, so this test comes before the general one below; otherwise
        // the user would get the less specific message.
        messages.warn(QStringLiteral("変換先に元のファイル「%1」は選べません。別の名前を選んで下さい。").arg(name), kTargetTitle);
        return {};
    }
    // exists() follows links and is false for a link whose target is missing, so isSymLink() is
    // needed to refuse that name as well.
    if (QFileInfo(target).exists() || QFileInfo(target).isSymLink()) {
        messages.warn(QStringLiteral("「%1」は既にあります。変換先には新しいファイルの名前を選んで下さい。").arg(target), kTargetTitle);
        return {};
    }
    ProgressView &progress = UiServices::progress();
    progress.begin(QStringLiteral("「%1」を変換しています…").arg(name), title);
    QString error;
    bool stopped = false;
    // What step() returns goes back to the conversion; stopped tells a stop from a failure, whose
    // text is in error.
    const std::optional<ConversionSummary> summary = JetConversion::run(
        accessFile, RegisterLocation::of(target), &error, [&progress](qint64 done, qint64 total) { return progress.step(done, total); }, &stopped);
    progress.end();
    if (!summary) {
        if (stopped)
            messages.inform(QStringLiteral("変換を中止しました。何も書き込んでいません。"), title);
        else
            messages.warn(error, title);
        return {};
    }
    // The overview in the box; every time of day dropped below it, where a long list can be
    // read and copied.
    messages.show({summary->overview().trimmed(), QStringLiteral("変換完了"), Messages::Icon::Information, Messages::Buttons::Ok,
                   Messages::Answer::Ok, summary->droppedTimeList()});
    return target;
}
