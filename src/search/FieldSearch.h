#pragma once

#include "search/ReportFlow.h"

class ExtractionStep;
class Selection;

// The steps of the field search on the shared selection, as the dialog builds them: each is
// kept in the filter history and its result told to the user; a step that finds nothing is
// taken back. The detailed report's flow runs its steps here too: its applicant step is
// silent, and its annuity report lists each annuity of a found application as a row.
class FieldSearch
{
public:
    enum class Outcome { Failed, Empty, Found };

    explicit FieldSearch(Selection &selection);

    // The flow the dialog shows its stage from, and the texts the report prints.
    ReportFlow &reportFlow() { return m_flow; }
    const ReportFlow &reportFlow() const { return m_flow; }

    // One step. A step that cannot be built or opened leaves no trace: the history, the
    // statement and the selection stay as they were. The selection ends in number order at its
    // first application.
    Outcome run(const ExtractionStep &step);
    // What the last step came to.
    Outcome lastOutcome() const { return m_last; }

    // One step back, as Record1breset takes it, with the reason when the step before does not open.
    void stepBack();

private:
    Selection &m_selection;
    ReportFlow m_flow;
    Outcome m_last = Outcome::Failed;
};
