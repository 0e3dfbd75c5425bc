/*
 * Switches text and colour together; the constructor measures the same textOf() strings that
 * showEditing() sets, so the reserved width fits both. No text shows until showEditing() is first
 * called.
 */
#include "records/gui/EditStateLabel.h"

#include "common/gui/NamedControls.h"

namespace {
QString textOf(bool editing)
{
    return editing ? QStringLiteral("現在編集中…") : QStringLiteral("現在編集不可");
}
} // namespace

EditStateLabel::EditStateLabel(QWidget *parent)
    : QLabel(parent)
{
    setObjectName(QStringLiteral("Label10"));
    NamedControls::reserveWidth(this, {textOf(true), textOf(false)});
}

void EditStateLabel::showEditing(bool editing)
{
    QPalette p = palette();
    p.setColor(QPalette::WindowText, editing ? QColor(0, 0, 255) : QColor(255, 0, 0));
    setPalette(p);
    setText(textOf(editing));
}
