#pragma once

#include "law/LawKind.h"

#include <QString>

// Captions of the applicant, inventor and title rows by law kind, and what else the law shows.
class LawLayout
{
public:
    QString applicantCaption;
    QString inventorCaption;   // empty for trademarks: the rows are covered
    QString titleCaption;
    int captionWidthTwips = 1350;
    bool coverInventorAndTitle = false;
    bool examinationRequestShown = false; // Command4, 出願日：, Label25 and Frame6

    static LawLayout forKind(LawKind lawKind);
};
