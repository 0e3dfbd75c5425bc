#include "records/PriorityCaptions.h"

PriorityCaptions PriorityCaptions::forForm(const QString &form)
{
    if (form == QStringLiteral("優先権主張"))
        return {QStringLiteral("先の出願日"), QStringLiteral("先の出願番号")};
    if (form == QStringLiteral("分割") || form == QStringLiteral("変更"))
        return {QStringLiteral("原出願の出願日"), QStringLiteral("原出願の出願番号")};
    return {};
}
