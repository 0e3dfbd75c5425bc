#include "brisker/gui/BriskerMain.h"
#include "common/AppFolder.h"
#include "common/UiServices.h"
#include "common/gui/JapaneseLocale.h"
#include "common/gui/WidgetMessages.h"
#include "common/gui/WidgetPickers.h"

#include <QApplication>
#include <QIcon>
#include <QTranslator>

// Brisker compacts the database that Harvelon used last, named in the sys.ini that Harvelon keeps.
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Brisker"));
    QApplication::setDesktopFileName(QStringLiteral("jp.harvelon.brisker"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("jp.harvelon.brisker")));
    // The user interface is Japanese, the open-file dialog and the buttons of the toolkit included.
    QTranslator toolkitTexts;
    JapaneseLocale::install(toolkitTexts);
    WidgetMessages messages;
    WidgetPickers pickers;
    UiServices::install(&messages, &pickers, nullptr);

    const AppFolder folder = AppFolder::ofExecutable();
    BriskerMain window(folder.settingsToRead());
    window.offerHelp(folder.helpFile());
    window.show();
    return app.exec();
}
