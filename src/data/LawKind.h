#pragma once

// The four laws (四法) an application is filed under; Undetermined before any is derived.
// The numbers are those the settings and the command line's JSON show.
enum class LawKind { Undetermined = 0, Patent = 1, UtilityModel = 2, Design = 3, Trademark = 4 };
