#pragma once

#include "law/LawKind.h"

#include <QString>

// What the import commands need of the window whose new record they fill, and nothing more:
// whether they may run, the add command, and the boxes of the record being added.
class ImportTarget
{
public:
    virtual ~ImportTarget() = default;

    // A narrowing step or a deadline list narrows the selection.
    virtual bool narrowingInEffect() const = 0;
    virtual bool viewerMode() const = 0;
    // A new record has been started and neither stored nor cancelled.
    virtual bool addingRecord() const = 0;
    // The add command: starts a new record, or refuses with its own message.
    virtual void startAdding() = 0;

    // The law kind the window is labelled for (0 to 4).
    virtual LawKind currentLawKind() const = 0;
    // Writes the box of a column of the record being added; a column without a box is passed
    // over. Writing the law box re-derives the window's law kind from its text.
    virtual void setColumnText(const QString &column, const QString &text) = 0;
    // Labels the window for a law kind that a reader decided.
    virtual void applyLawKind(LawKind lawKind) = 0;
    // Enables the button that computes the examination-request deadline.
    virtual void offerExaminationDeadline() = 0;
};
