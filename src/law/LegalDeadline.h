#pragma once

#include <QDate>
#include <QString>

// A deadline as the law gives it: the day the period's arithmetic reaches and, when the patent
// office is closed on that day, the next day it is open.
class LegalDeadline
{
public:
    explicit LegalDeadline(const QDate &counted);

    // The day the arithmetic of the period gives.
    QDate counted() const { return counted_; }
    // The last day of the period: the counted day, or the next open day after it.
    QDate legal() const { return legal_; }
    bool moved() const { return legal_ != counted_; }
    // What a clerk reads beside the date when it was moved, e.g.
    // 「5/3〜5/6は閉庁日のため 5/7(水)」; empty when the counted day is open.
    QString note() const;

private:
    QDate counted_;
    QDate legal_;
};
