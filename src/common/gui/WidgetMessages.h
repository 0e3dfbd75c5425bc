#pragma once

#include "common/Messages.h"

// The message service of the running program: modal Qt message boxes.
class WidgetMessages : public Messages
{
public:
    Answer show(const Message &message) override;
};
