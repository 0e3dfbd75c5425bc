#include "common/ExportFile.h"

#include "common/Messages.h"
#include "common/Pickers.h"
#include "common/SafeFile.h"
#include "common/UiServices.h"

#include <QDir>

bool ExportFile::save(const Request &request)
{
    Pickers::FileRequest dialog;
    dialog.title = request.title;
    dialog.presetPath = QDir::home().filePath(request.proposedName);
    dialog.filters = {request.filter, QStringLiteral("すべてのファイル (*.*)")};
    const QString path = UiServices::pickers().saveFile(dialog);
    if (path.isEmpty())
        return false;
    QString error;
    if (!SafeFile::write(path, request.bytes, &error)) {
        UiServices::messages().warn(QStringLiteral("「%1」に書き出せませんでした。\n%2").arg(path, error), request.title);
        return false;
    }
    QString done = QStringLiteral("「%1」に%2件を書き出しました。").arg(path).arg(request.entries);
    if (!request.note.isEmpty())
        done += u'\n' + request.note;
    UiServices::messages().inform(done, request.title);
    return true;
}

QString ExportFile::unreadRowsMessage(const QString &reason)
{
    return QStringLiteral("読み込めない行があるため、書き出しを中止しました。ファイルは書いていません。\n%1").arg(reason);
}
