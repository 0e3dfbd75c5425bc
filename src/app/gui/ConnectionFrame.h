#pragma once

#include <QGroupBox>

class QLabel;
class QTextEdit;

// The frame Frame2 at the top of the main window: the connected database's name in its
// caption, the current narrowing condition (TempSQL) and the two counts (Label3, Label8).
class ConnectionFrame : public QGroupBox
{
    Q_OBJECT

public:
    explicit ConnectionFrame(QWidget *parent = nullptr);

    void setDatabaseName(const QString &fileName);
    // An empty condition shows "すべて".
    void setCondition(const QString &condition);
    void setCounts(int matchCount, int totalCount);

private:
    QLabel *addCount(const QString &captionName, const QString &caption, const QString &countName);

    QTextEdit *m_condition = nullptr;
    QLabel *m_matchCount = nullptr;
    QLabel *m_totalCount = nullptr;
};
