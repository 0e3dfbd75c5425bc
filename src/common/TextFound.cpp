#include "common/TextFound.h"

int Text_found(const QString &haystack, const QString &needle, int start)
{
    if (start < 1)
        start = 1;
    if (start > haystack.size() + 1)
        return 0;
    const qsizetype at = haystack.indexOf(needle, start - 1, Qt::CaseSensitive);
    return at < 0 ? 0 : int(at + 1);
}
