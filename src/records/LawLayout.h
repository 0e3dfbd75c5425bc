#pragma once

#include "data/LawKind.h"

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

    // Caption width plus box width of the three rows, in twips.
    static constexpr int rowWidthTwips = 7965;
    int boxWidthTwips() const { return rowWidthTwips - captionWidthTwips; }

    static LawLayout forKind(LawKind lawKind);
};
