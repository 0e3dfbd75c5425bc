#include "common/gui/EditCommand.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>

void EditCommand::run(Command command)
{
    QWidget *focused = QApplication::focusWidget();
    auto *line = qobject_cast<QLineEdit *>(focused);
    auto *plain = qobject_cast<QPlainTextEdit *>(focused);
    if (!line && !plain)
        return;
    const bool selected = line ? line->hasSelectedText() : plain->textCursor().hasSelection();
    switch (command) {
    case EditCommand::Undo:
        line ? line->undo() : plain->undo();
        break;
    case EditCommand::Cut:
        if (selected)
            line ? line->cut() : plain->cut();
        break;
    case EditCommand::Copy:
        if (selected)
            line ? line->copy() : plain->copy();
        break;
    case EditCommand::Paste: {
        const QString text = QApplication::clipboard()->text();
        if (!text.isEmpty())
            line ? line->insert(text) : plain->insertPlainText(text);
        break;
    }
    }
}
