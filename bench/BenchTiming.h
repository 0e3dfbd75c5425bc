#pragma once

#include <QString>

#include <chrono>
#include <ctime>
#include <functional>
#include <stdexcept>

// Timing for the measuring tools. The machine may be shared: wall time is what the user waits
// for, the thread's CPU time is what the code costs regardless of who else runs.
struct Timing
{
    double wall = 0;
    double cpu = 0;

    // Work that hands part of itself to other threads costs their CPU time too: it is measured
    // on the whole process.
    enum class Cpu { Thread, Process };

    static double cpuSeconds(Cpu which)
    {
        timespec now{};
        clock_gettime(which == Cpu::Thread ? CLOCK_THREAD_CPUTIME_ID : CLOCK_PROCESS_CPUTIME_ID, &now);
        return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
    }

    static Timing of(const std::function<void()> &work, Cpu which = Cpu::Thread)
    {
        const double cpuStart = cpuSeconds(which);
        const auto wallStart = std::chrono::steady_clock::now();
        work();
        return {std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count(),
                cpuSeconds(which) - cpuStart};
    }

    static Timing fastest(const Timing &a, const Timing &b)
    {
        return {std::min(a.wall, b.wall), std::min(a.cpu, b.cpu)};
    }

    // The best of runs runs of a measurement.
    static Timing bestOf(int runs, const std::function<Timing()> &run)
    {
        Timing best = run();
        for (int i = 1; i < runs; ++i)
            best = fastest(best, run());
        return best;
    }

    QString ms() const
    {
        return QStringLiteral("%1 ms wall %2 ms CPU").arg(wall * 1000.0, 7, 'f', 1).arg(cpu * 1000.0, 7, 'f', 1);
    }

    // Stops the measurement with what failed.
    static void require(bool ok, const QString &what, const QString &error)
    {
        if (!ok)
            throw std::runtime_error((what + QStringLiteral(": ") + error).toStdString());
    }

    static QString verdict(bool met) { return met ? QStringLiteral("met") : QStringLiteral("MISSED"); }
};
