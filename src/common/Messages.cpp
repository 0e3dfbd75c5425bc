#include "common/Messages.h"

void Messages::warn(const QString &text, const QString &title)
{
    show({text, title, Icon::Warning, Buttons::Ok, Answer::Ok});
}

void Messages::warn(const QString &text, const QString &title, const QString &details)
{
    show({text, title, Icon::Warning, Buttons::Ok, Answer::Ok, details});
}

void Messages::inform(const QString &text, const QString &title)
{
    show({text, title, Icon::Information, Buttons::Ok, Answer::Ok});
}

void Messages::plain(const QString &text, const QString &title)
{
    show({text, title, Icon::None, Buttons::Ok, Answer::Ok});
}

bool Messages::confirm(const QString &text, const QString &title, Answer preselected)
{
    return show({text, title, Icon::Question, Buttons::YesNo, preselected}) == Answer::Yes;
}
