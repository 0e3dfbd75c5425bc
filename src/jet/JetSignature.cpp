#include "jet/JetSignature.h"

#include <QByteArray>
#include <QFile>

bool JetSignature::isAccessFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // A page-0 header: its type 0x00 0x01 0x00 0x00, then the engine's name.
    const QByteArray start = file.read(20);
    static const QByteArray page0("\x00\x01\x00\x00", 4);
    return start.startsWith(page0)
           && (start.mid(4).startsWith("Standard Jet DB") || start.mid(4).startsWith("Standard ACE DB"));
}
