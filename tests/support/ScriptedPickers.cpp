#include "support/ScriptedPickers.h"

QString ScriptedPickers::take()
{
    return m_paths.isEmpty() ? QString() : m_paths.dequeue();
}

QString ScriptedPickers::saveFile(const FileRequest &request)
{
    m_requests.append(request);
    return take();
}

QString ScriptedPickers::openFile(const FileRequest &request)
{
    m_requests.append(request);
    return take();
}

QStringList ScriptedPickers::openFiles(const FileRequest &request)
{
    m_requests.append(request);
    const QString path = take();
    return path.isEmpty() ? QStringList() : QStringList{path};
}

QString ScriptedPickers::folder(const QString &prompt, const QString &startFolder)
{
    m_requests.append({prompt, startFolder, {}, 0});
    return take();
}
