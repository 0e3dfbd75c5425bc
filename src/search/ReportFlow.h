#pragma once

#include <QString>

// The state of the detailed deadline report's flow through the field search: which of its two
// narrowing steps comes next, what the report lists, the field of its deadline step and whether
// deadlines already done are left out; and the texts of the last kept steps, which the report
// prints. The report wizard's choice starts the flow; the field search reads it and keeps the texts.
struct ReportFlow
{
    enum class Stage { None, ApplicantStep, DeadlineStep };
    enum class Kind { Examination, Annuity };

    // What the report wizard was told.
    struct Choice
    {
        Kind kind = Kind::Examination;
        bool applicantStep = true;
        bool excludeDone = true;
        bool sortRequested = false;
    };

    Stage stage = Stage::None;
    Kind kind = Kind::Examination;
    QString deadlineField;
    bool excludeDone = false;
    // The sort dialog orders the report's rows instead of the deadline.
    bool sortRequested = false;
    // The words of the last text step that found applications.
    QString applicantText;
    // The two date texts of the last date step, joined by " ～ ".
    QString periodText;

    // The wizard's O.K.: the deadline step searches the kind's deadline (the annuity's written
    // with an ASCII colon, as the wizard puts it into the field box), after the applicant step
    // when one was chosen.
    void start(const Choice &choice)
    {
        cancel();
        kind = choice.kind;
        deadlineField = kind == Kind::Examination ? QStringLiteral("審査請求期限日") : QStringLiteral("年金:納付期限日");
        stage = choice.applicantStep ? Stage::ApplicantStep : Stage::DeadlineStep;
        sortRequested = choice.sortRequested;
        excludeDone = choice.excludeDone;
    }

    // Cancelling the field search ends the flow: none of its settings outlives it, so a later
    // search from the menu neither continues it nor leaves done deadlines out. The kept texts
    // stay until the program ends.
    void cancel()
    {
        stage = Stage::None;
        kind = Kind::Examination;
        deadlineField.clear();
        excludeDone = false;
        sortRequested = false;
    }
};
