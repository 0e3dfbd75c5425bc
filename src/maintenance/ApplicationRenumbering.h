#pragma once

#include <QString>

class RowSet;

// 出願IDの修正: the applications of a selection are numbered 1, 2, 3 … without gaps, in the
// selection's present order (by 出願ID, or as it was last sorted).
class ApplicationRenumbering
{
public:
    // All rows get their new numbers and the selection ends on its last row; or, when the
    // database refuses, none does (false, with the reason).
    static bool run(RowSet &rows, QString *error);
};
