#pragma once

#include <QString>

// Where the windows show how far a long write (the conversion of an Access register, the
// backup of a server's register) has come, with a way to stop it. The windowed program
// installs one (a progress dialog) among its UI services; without one such a write runs unseen
// to its end.
class ProgressView
{
public:
    virtual ~ProgressView() = default;
    virtual void begin(const QString &text, const QString &title) = 0;
    // done of total (total 0 when the end is not known in advance); false once the user has
    // asked to stop.
    virtual bool step(qint64 done, qint64 total) = 0;
    virtual void end() = 0;
};
