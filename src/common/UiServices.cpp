#include "common/UiServices.h"

#include "common/Clock.h"
#include "common/ProgressView.h"

#include <QtGlobal>

namespace {
Messages *g_messages = nullptr;
Pickers *g_pickers = nullptr;
const Clock *g_clock = nullptr;
ProgressView *g_progress = nullptr;

class UnseenProgress final : public ProgressView
{
public:
    void begin(const QString &, const QString &) override {}
    bool step(qint64, qint64) override { return true; }
    void end() override {}
};
} // namespace

Messages &UiServices::messages()
{
    Q_ASSERT_X(g_messages, "UiServices", "no message service installed");
    return *g_messages;
}

Pickers &UiServices::pickers()
{
    Q_ASSERT_X(g_pickers, "UiServices", "no picker service installed");
    return *g_pickers;
}

const Clock &UiServices::clock()
{
    static const SystemClock systemClock;
    return g_clock ? *g_clock : systemClock;
}

ProgressView &UiServices::progress()
{
    static UnseenProgress unseen;
    return g_progress ? *g_progress : unseen;
}

void UiServices::install(Messages *messages, Pickers *pickers, const Clock *clock)
{
    g_messages = messages;
    g_pickers = pickers;
    g_clock = clock;
}

void UiServices::installProgress(ProgressView *progress)
{
    g_progress = progress;
}
