#include "common/AppFolder.h"
#include "app/gui/MainApp.h"
#include "common/UiServices.h"
#include "common/gui/JapaneseLocale.h"
#include "common/gui/WidgetMessages.h"
#include "common/gui/WidgetPickers.h"

#include <QApplication>
#include <QIcon>
#include <QSocketNotifier>
#include <QTranslator>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int g_signalPipe[2] = {-1, -1};

void onTerminationSignal(int)
{
    const char byte = 1;
    // Only async-signal-safe work here: the event loop closes the window.
    [[maybe_unused]] const ssize_t written = ::write(g_signalPipe[0], &byte, 1);
}

// SIGTERM and SIGINT close the main window the way its close box does, so sys.ini is written.
void closeOnTerminationSignals(MainApp &window)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalPipe) != 0)
        return;
    auto *notifier = new QSocketNotifier(g_signalPipe[1], QSocketNotifier::Read, &window);
    QObject::connect(notifier, &QSocketNotifier::activated, &window, [&window, notifier] {
        char byte;
        [[maybe_unused]] const ssize_t read = ::read(g_signalPipe[1], &byte, 1);
        notifier->setEnabled(false);
        window.closeForShutdown();
    });
    struct sigaction action = {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Harvelon"));
    // Ties the windows to the installed desktop entry and its icon.
    QApplication::setDesktopFileName(QStringLiteral("jp.harvelon.harvelon"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("jp.harvelon.harvelon")));
    // The user interface is Japanese, the standard dialogs and buttons of the toolkit included.
    QTranslator toolkitTexts;
    JapaneseLocale::install(toolkitTexts);
    WidgetMessages messages;
    WidgetPickers pickers;
    UiServices::install(&messages, &pickers, nullptr);

    MainApp window(AppFolder::ofExecutable());
    if (!window.startUp())
        return 1;
    closeOnTerminationSignals(window);
    window.show();
    return app.exec();
}
