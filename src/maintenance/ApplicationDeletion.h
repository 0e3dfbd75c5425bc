#pragma once

#include <QString>

class RowSet;

// 全削除: every application of a selection is deleted from 出願管理; their intermediate-processing
// and annuity rows stay.
class ApplicationDeletion
{
public:
    // The number of applications deleted; -1 when the database refused (nothing is deleted
    // then, and *error says why).
    static int run(RowSet &rows, QString *error);
};
