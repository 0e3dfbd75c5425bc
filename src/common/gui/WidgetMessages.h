#pragma once

#include "common/Messages.h"

#include <memory>

class QMessageBox;

// The message service of the running program: modal Qt message boxes.
class WidgetMessages : public Messages
{
public:
    Answer show(const Message &message) override;

    // The box that show() runs: wide enough for its title, its text wrapped within the screen
    // however long a word it holds.
    static std::unique_ptr<QMessageBox> box(const Message &message);
};
