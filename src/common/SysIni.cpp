#include "common/SysIni.h"

#include "common/SafeFile.h"
#include "common/SequentialFieldReader.h"
#include "common/SequentialFieldWriter.h"

#include <QFileInfo>

SysIni::Contents SysIni::read(const QString &path)
{
    Contents contents;
    QString text;
    if (!QFileInfo::exists(path))
        return contents;
    if (!SequentialFieldReader::readSettingsFile(path, &text, &contents.error))
        return contents;
    SequentialFieldReader reader(text);
    if (reader.atEnd())
        return contents;
    contents.database = reader.next();
    contents.fieldsRead = 1;
    if (reader.atEnd())
        return contents;
    contents.modeFlag = reader.next().trimmed() == QStringLiteral("1") ? 1 : 0;
    contents.fieldsRead = 2;
    return contents;
}

QByteArray SysIni::bytes(const QString &database, int modeFlag)
{
    SequentialFieldWriter writer;
    writer.writeText(database);
    writer.writeNumber(modeFlag);
    return writer.bytes();
}

bool SysIni::write(const QString &path, const QString &database, int modeFlag, QString *error)
{
    return SafeFile::write(path, bytes(database, modeFlag), error);
}
