#include "common/SystemError.h"

#include <cstring>

QString systemError(int number)
{
    return QString::fromLocal8Bit(std::strerror(number));
}
