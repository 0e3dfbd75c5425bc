#pragma once

#include "common/Pickers.h"

// The picker service of the running program: Qt file and folder dialogs.
class WidgetPickers : public Pickers
{
public:
    QString saveFile(const FileRequest &request) override;
    QString openFile(const FileRequest &request) override;
    QStringList openFiles(const FileRequest &request) override;
    QString folder(const QString &prompt, const QString &startFolder) override;
};
