/*
 * Appends one stage for each filled field in a fixed order, while a later stage overwrites the
 * colour mark of an earlier one.
 */
#include "records/StatusLine.h"

StatusLine::Result StatusLine::of(const Fields &f)
{
    Result r;
    if (!f.applicationNumber.isEmpty()) {
        r.text = QStringLiteral("出願");
        r.mark = 0x0000FFu;
    }
    if (!f.publicationDate.isEmpty()) {
        r.text += QStringLiteral(" - 公開");
        r.mark = 0x00FF00u;
    }
    // No mark is set yet, because the colour depends on whether a later stage follows; the test of
    // the last character settles that.
    if (!f.examinationDate.isEmpty())
        r.text += QStringLiteral("　- 審査請求");
    if (!f.registrationDate.isEmpty()) {
        r.text += QStringLiteral("　- 登録");
        r.mark = 0xFFFF00u;
    }
    if (!f.finalDisposition.isEmpty()) {
        r.text += QStringLiteral("　- 処分");
        r.mark = 0xFF0000u;
    } else if (!f.registrationDate.isEmpty()) {
        r.text += QStringLiteral("　- 年金納付中");
        r.mark = 0xFFFF00u;
    }
    // The examination request is the last stage reached.
    if (r.text.endsWith(u'求')) {
        r.text += u'中';
        r.mark = 0x00FFFFu;
    }
    if (r.text.isEmpty())
        r.mark = 0xFFFFFFu;
    return r;
}
