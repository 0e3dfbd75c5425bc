#include "cli/QuietRuntimeFolder.h"

#include <QByteArray>
#include <QDir>

#include <sys/stat.h>
#include <unistd.h>

void QuietRuntimeFolder::prepare()
{
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        return;
    const QByteArray folder = QDir::tempPath().toLocal8Bit() + "/runtime-" + QByteArray::number(uint(getuid()));
    // Readable by its owner alone, as the toolkit demands; a folder of that name that is not
    // such is left to the toolkit, whose warning then tells of a real problem.
    if (::mkdir(folder.constData(), 0700) != 0) {
        struct stat status{};
        if (::stat(folder.constData(), &status) != 0 || status.st_uid != getuid() || (status.st_mode & 0777) != 0700)
            return;
    }
    qputenv("XDG_RUNTIME_DIR", folder);
}
