#pragma once

#include <QString>

// The walk through a statement's text that StatementTranslator makes: a rewrite hands it back
// the pieces it keeps (an argument, an operand, an end of a range) to be translated in turn.
class StatementWalk
{
public:
    // Appends piece in the engine's dialect to *out; false when a part of it cannot be
    // translated (a date literal that names no real day), with the reason already given.
    virtual bool translate(const QString &piece, QString *out) = 0;

protected:
    ~StatementWalk() = default;
};
