#pragma once

class QFrame;

// The small colour square in front of a record box's caption, and in the legend that explains
// them: light red for dates, light blue for every other field.
class FieldMark
{
public:
    static QFrame *square(bool date);
};
