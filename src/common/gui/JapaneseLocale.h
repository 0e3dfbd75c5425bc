#pragma once

class QTranslator;

// The user interface is Japanese, the standard dialogs and buttons of the toolkit included:
// the Japanese locale becomes the default and the toolkit's own Japanese texts are loaded.
class JapaneseLocale
{
public:
    // translator must live as long as the application.
    static void install(QTranslator &translator);
};
