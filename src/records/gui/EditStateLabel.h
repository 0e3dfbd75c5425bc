#pragma once

#include <QLabel>

// Label10 of a record window: "現在編集中…" in blue while the boxes are unlocked, "現在編集不可"
// in red while they are locked. It keeps room for the wider of the two.
class EditStateLabel : public QLabel
{
    Q_OBJECT

public:
    explicit EditStateLabel(QWidget *parent = nullptr);

    void showEditing(bool editing);
};
