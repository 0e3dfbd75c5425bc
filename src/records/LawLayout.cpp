#include "records/LawLayout.h"

LawLayout LawLayout::forKind(LawKind lawKind)
{
    LawLayout l;
    switch (lawKind) {
    case LawKind::UtilityModel:
        l.applicantCaption = QStringLiteral("実用新案登録出願人");
        l.inventorCaption = QStringLiteral("考案者");
        l.titleCaption = QStringLiteral("考案の名称");
        l.captionWidthTwips = 2000;
        break;
    case LawKind::Design:
        l.applicantCaption = QStringLiteral("意匠登録出願人");
        l.inventorCaption = QStringLiteral("意匠の創作をした者");
        l.titleCaption = QStringLiteral("意匠に係る物品");
        l.captionWidthTwips = 1800;
        break;
    case LawKind::Trademark:
        l.applicantCaption = QStringLiteral("商標登録出願人");
        l.captionWidthTwips = 1800;
        l.coverInventorAndTitle = true;
        break;
    case LawKind::Undetermined:
    case LawKind::Patent:
        l.applicantCaption = QStringLiteral("特許出願人");
        l.inventorCaption = QStringLiteral("発明者");
        l.titleCaption = QStringLiteral("発明の名称");
        l.captionWidthTwips = 1350;
        l.examinationRequestShown = true;
        break;
    }
    return l;
}
