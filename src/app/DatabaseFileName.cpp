/*
 * Derives the short name shown for a database and supplies the caption and the file pickers'
 * filters.
 */
#include "app/DatabaseFileName.h"

std::optional<QString> DatabaseFileName::of(const RegisterLocation &location)
{
    if (location.isServer())
        return location.forPeople();
    const QString &path = location.text();
    // Both separators occur: paths written on Windows use "\", this platform "/".
    for (qsizetype i = path.size() - 1; i >= 2; --i) {
        // C:\a.mdb has its separator at index 2 and gives a.mdb; /a.mdb has one only at index 0,
        // which the loop never reaches.
        if (path.at(i) == u'\\' || path.at(i) == u'/')
            return path.mid(i + 1);
    }
    return std::nullopt;
}

QString DatabaseFileName::caption(const QString &fileName)
{
    return QStringLiteral("＜接続データベース＞  ") + fileName;
}

QStringList DatabaseFileName::databaseFilters()
{
    return {QStringLiteral("すべてのファイル (*.*)"), QStringLiteral("mdbファイル (*.mdb)")};
}
