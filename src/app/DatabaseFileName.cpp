#include "app/DatabaseFileName.h"

#include "data/DatabaseAddress.h"

std::optional<QString> DatabaseFileName::of(const QString &path)
{
    if (DatabaseAddress::isServer(path))
        return told(path);
    // Both separators occur: paths written on Windows use "\", this platform "/".
    for (qsizetype i = path.size() - 1; i >= 2; --i) {
        if (path.at(i) == u'\\' || path.at(i) == u'/')
            return path.mid(i + 1);
    }
    return std::nullopt;
}

QString DatabaseFileName::told(const QString &path)
{
    if (!DatabaseAddress::isServer(path))
        return path;
    // An address that does not parse may hold what must never be shown (a password typed into
    // it), so only the fact that it is an address is told.
    const std::optional<DatabaseAddress> address = DatabaseAddress::parse(path, nullptr);
    return address ? address->shown() : QStringLiteral("サーバーのデータベース（読めないアドレス）");
}

QString DatabaseFileName::caption(const QString &fileName)
{
    return QStringLiteral("＜接続データベース＞  ") + fileName;
}
