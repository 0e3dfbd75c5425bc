#pragma once

#include <QString>
#include <QStringList>

// Every file and folder dialog of the system goes through this interface. An empty result
// means the user cancelled.
class Pickers
{
public:
    struct FileRequest
    {
        QString title;
        QString presetPath;
        // Filter entries in the form "説明 (*.ext)"; the preselected one is given by index.
        QStringList filters;
        int preselectedFilter = 0;
    };

    virtual ~Pickers() = default;
    // Asks before an existing file is replaced.
    virtual QString saveFile(const FileRequest &request) = 0;
    virtual QString openFile(const FileRequest &request) = 0;
    virtual QStringList openFiles(const FileRequest &request) = 0;
    virtual QString folder(const QString &prompt, const QString &startFolder) = 0;
};
