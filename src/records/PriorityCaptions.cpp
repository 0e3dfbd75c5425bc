#include "records/PriorityCaptions.h"

#include "law/ExaminationRequestDeadline.h"

PriorityCaptions PriorityCaptions::forForm(const QString &form)
{
    if (form == QStringLiteral("優先権主張"))
        return {QStringLiteral("先の出願日"), QStringLiteral("先の出願番号")};
    if (ExaminationRequestDeadline::countsFromOriginal(form))
        return {QStringLiteral("原出願の出願日"), QStringLiteral("原出願の出願番号")};
    return {};
}
