#pragma once

class Messages;
class Pickers;
class Clock;

// The services that windows and commands use to talk to the user and to read the date. The
// program installs real ones at start; tests install scripted ones.
class UiServices
{
public:
    static Messages &messages();
    static Pickers &pickers();
    static const Clock &clock();

    // The services stay owned by the caller and must outlive their use.
    static void install(Messages *messages, Pickers *pickers, const Clock *clock);
};
