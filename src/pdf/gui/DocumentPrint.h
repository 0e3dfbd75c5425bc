#pragma once

#include <QString>

class PagedDocument;
class QWidget;

// The print command of a page preview: the printer chosen in the system's dialog, the document's
// page layout set on this job alone (the printer's own settings stay), every page painted on it,
// and a job whose page cannot be kept aborted. Tells the user what stopped it.
class DocumentPrint
{
public:
    // name: the job's name in the printer's queue.
    static void run(const PagedDocument &document, const QString &name, QWidget *window);
};
