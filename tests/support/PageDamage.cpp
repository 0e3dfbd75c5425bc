#include "support/PageDamage.h"

#include <QFile>
#include <QtDebug>

bool PageDamage::zeroPages(const QString &path, int firstPage, int count)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite)) {
        qWarning() << "page damage:" << file.errorString();
        return false;
    }
    // The page size is the big-endian number at offset 16 of the header; 1 stands for 65536.
    const QByteArray header = file.read(100);
    if (header.size() < 100) {
        qWarning() << "page damage: no database header in" << path;
        return false;
    }
    int pageSize = (quint8(header[16]) << 8) | quint8(header[17]);
    if (pageSize == 1)
        pageSize = 65536;
    const qint64 start = qint64(firstPage - 1) * pageSize;
    const qint64 length = qint64(count) * pageSize;
    if (firstPage < 2 || start + length > file.size()) {
        qWarning() << "page damage: pages" << firstPage << "to" << firstPage + count - 1 << "are not inside" << path;
        return false;
    }
    return file.seek(start) && file.write(QByteArray(length, '\0')) == length && file.flush();
}
