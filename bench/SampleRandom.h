#pragma once

#include <QDate>
#include <QStringList>

#include <cstdint>
#include <random>

// The one source of chance of the sample data. The Mersenne twister's output is fixed by the
// C++ standard (unlike the standard distributions), so a seed gives the same database on every
// platform and compiler.
class SampleRandom
{
public:
    explicit SampleRandom(std::uint32_t seed) : m_engine(seed) {}

    // 0 .. n-1
    int below(int n) { return n <= 1 ? 0 : int(m_engine() % std::uint32_t(n)); }
    // low .. high, both included
    int between(int low, int high) { return low + below(high - low + 1); }
    bool chance(int percent) { return below(100) < percent; }
    const QString &pick(const QStringList &words) { return words.at(below(int(words.size()))); }
    QDate dayBetween(const QDate &first, const QDate &last)
    {
        return first.addDays(below(int(first.daysTo(last)) + 1));
    }

private:
    std::mt19937 m_engine;
};
