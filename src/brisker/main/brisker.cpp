#include "brisker/gui/BriskerMain.h"
#include "common/UiServices.h"
#include "common/gui/WidgetMessages.h"
#include "common/gui/WidgetPickers.h"

#include <QApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

// Brisker compacts the database that Harvelon, beside it in the same folder, used last.
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Brisker"));
    // The user interface is Japanese, the open-file dialog and the buttons of the toolkit included.
    const QLocale japanese(QLocale::Japanese, QLocale::Japan);
    QLocale::setDefault(japanese);
    QTranslator toolkitTexts;
    if (toolkitTexts.load(japanese, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&toolkitTexts);
    WidgetMessages messages;
    WidgetPickers pickers;
    UiServices::install(&messages, &pickers, nullptr);

    BriskerMain window(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("sys.ini")));
    window.show();
    return app.exec();
}
