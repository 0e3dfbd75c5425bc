#pragma once

#include <QString>

// Every message box of the system goes through this interface, so that tests can answer them.
class Messages
{
public:
    enum class Icon { None, Warning, Question, Information };
    enum class Buttons { Ok, YesNo };
    enum class Answer { Ok, Yes, No };

    struct Message
    {
        QString text;
        QString title;
        Icon icon = Icon::None;
        Buttons buttons = Buttons::Ok;
        Answer defaultAnswer = Answer::Ok;
        // Text the user may need to copy (what was typed and could not be stored): shown
        // read-only and selectable below the message.
        QString details = {};
    };

    virtual ~Messages() = default;
    virtual Answer show(const Message &message) = 0;

    // The application title, used where a message names no title of its own.
    static QString applicationTitle() { return QStringLiteral("Harvelon"); }

    void warn(const QString &text, const QString &title = applicationTitle());
    void warn(const QString &text, const QString &title, const QString &details);
    void inform(const QString &text, const QString &title = applicationTitle());
    void plain(const QString &text, const QString &title = applicationTitle());
    // A confirmation with Yes and No; destructive questions preselect No.
    bool confirm(const QString &text, const QString &title, Answer preselected = Answer::No);
};
