#pragma once

class Messages;
class Pickers;
class Clock;
class ProgressView;

// The services that windows and commands use to talk to the user and to read the date. The
// program installs real ones at start; tests install scripted ones.
class UiServices
{
public:
    static Messages &messages();
    static Pickers &pickers();
    static const Clock &clock();
    // Where long writes show how far they have come; without one installed, a view that shows
    // nothing and never stops them.
    static ProgressView &progress();

    // The services stay owned by the caller and must outlive their use.
    static void install(Messages *messages, Pickers *pickers, const Clock *clock);
    // The windowed program's progress dialog, installed by its main window (null: none).
    static void installProgress(ProgressView *progress);
};
