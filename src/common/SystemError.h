#pragma once

#include <QString>

#include <cerrno>

// The system's own words for an error number, as the user's locale gives them: by default for
// the failure of the call just made.
QString systemError(int number = errno);
