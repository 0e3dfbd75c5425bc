#pragma once

#include <QString>

// The detailed deadline search borrows the field-search dialog to pick its period: while the
// pick is on, the dialog offers only the range of the deadline dates, runs no query and keeps
// the two dates as typed. The deadline tab holds the pick for the length of one detailed search
// and then reads the texts.
class PeriodPick
{
public:
    bool isOn() const { return m_on; }
    const QString &fromText() const { return m_fromText; }
    const QString &toText() const { return m_toText; }
    // A from-text was kept: the deadline search runs on the picked dates.
    bool picked() const { return m_on && !m_fromText.isEmpty(); }

    // The detailed search starts: nothing is picked yet.
    void begin()
    {
        m_on = true;
        m_fromText.clear();
        m_toText.clear();
    }
    // The dialog's 抽出: the two date boxes as they stand.
    void pick(const QString &fromText, const QString &toText)
    {
        m_fromText = fromText;
        m_toText = toText;
    }
    // The dialog was cancelled or closed: no search follows.
    void cancel()
    {
        m_on = false;
        m_fromText.clear();
    }
    // The detailed search is over, whether it ran or failed.
    void end() { m_on = false; }

private:
    bool m_on = false;
    QString m_fromText;
    QString m_toText;
};
