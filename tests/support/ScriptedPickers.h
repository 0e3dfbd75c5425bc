#pragma once

#include "common/Pickers.h"

#include <QList>
#include <QQueue>
#include <QStringList>

// A picker service for tests: records each request and answers from a queue of paths; an
// empty queue answers as a cancelled dialog.
class ScriptedPickers : public Pickers
{
public:
    QString saveFile(const FileRequest &request) override;
    QString openFile(const FileRequest &request) override;
    QStringList openFiles(const FileRequest &request) override;
    QString folder(const QString &prompt, const QString &startFolder) override;

    void queuePath(const QString &path) { m_paths.enqueue(path); }
    const QList<FileRequest> &requests() const { return m_requests; }

private:
    QString take();

    QQueue<QString> m_paths;
    QList<FileRequest> m_requests;
};
