/*
 * Loads, saves and deletes a keyword list kept as a file of text fields, and extends such a list
 * in memory. No state is held between calls, so a keyword added by withKeyword reaches the file
 * only through write.
 */
#include "search/KeywordHistory.h"

#include "common/SafeFile.h"
#include "common/SequentialFieldReader.h"
#include "common/SequentialFieldWriter.h"

#include <QFile>
#include <QFileInfo>

bool KeywordHistory::read(const QString &path, QStringList *entries, QString *error)
{
    // Cleared before any return, so neither a missing file nor a failed read leaves the caller's
    // old entries behind.
    entries->clear();
    if (!QFileInfo::exists(path))
        return true;
    QString text;
    if (!SequentialFieldReader::readSettingsFile(path, &text, error))
        return false;
    SequentialFieldReader reader(text);
    while (!reader.atEnd())
        entries->append(reader.next());
    return true;
}

bool KeywordHistory::write(const QString &path, const QStringList &entries, QString *error)
{
    SequentialFieldWriter writer;
    for (const QString &entry : entries) {
        // Skipped entries do not affect the return value, which reports only the file write.
        if (storable(entry))
            writer.writeText(entry);
    }
    return SafeFile::write(path, writer.bytes(), error);
}

bool KeywordHistory::storable(const QString &keyword)
{
    return !keyword.contains(u'"');
}

bool KeywordHistory::clear(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.exists() || file.remove())
        return true;
    if (error)
        *error = file.errorString();
    return false;
}

// Works on its own copy: with "abc" listed, "ABC" is appended and "abc" is not.
QStringList KeywordHistory::withKeyword(QStringList entries, const QString &keyword)
{
    if (!entries.contains(keyword, Qt::CaseSensitive))
        entries.append(keyword);
    return entries;
}
