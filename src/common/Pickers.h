#pragma once

#include <QDir>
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
        // The picker of a register: besides a file, the user may give the address of a
        // database on a server (postgresql://…), which is then returned as it was typed.
        bool acceptsAddress = false;
    };

    virtual ~Pickers() = default;
    // Asks before an existing file is replaced.
    virtual QString saveFile(const FileRequest &request) = 0;
    virtual QString openFile(const FileRequest &request) = 0;
    virtual QStringList openFiles(const FileRequest &request) = 0;
    virtual QString folder(const QString &prompt, const QString &startFolder) = 0;

    // Browse_folder: the folder picker that the folder import and the file-link command share,
    // starting in the user's home folder.
    QString Browse_folder(const QString &prompt) { return folder(prompt, QDir::homePath()); }
};
