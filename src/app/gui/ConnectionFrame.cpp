#include "app/gui/ConnectionFrame.h"

#include "app/DatabaseFileName.h"
#include "common/Twips.h"
#include "common/gui/NamedControls.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QTextEdit>
#include <QVBoxLayout>

ConnectionFrame::ConnectionFrame(QWidget *parent)
    : QGroupBox(parent)
{
    setObjectName(QStringLiteral("Frame2"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 2, 6, 4);
    m_condition = new QTextEdit;
    m_condition->setObjectName(QStringLiteral("TempSQL"));
    m_condition->setToolTip(QStringLiteral("現在の絞り込み条件"));
    m_condition->setReadOnly(true);
    NamedControls::holdLines(m_condition, 540, 2);
    layout->addWidget(m_condition, 1);
    m_matchCount = addCount(QStringLiteral("Label6"), QStringLiteral("該当"), QStringLiteral("Label3"));
    m_totalCount = addCount(QStringLiteral("Label9"), QStringLiteral("全件数"), QStringLiteral("Label8"));
    setCondition(QString());
}

QLabel *ConnectionFrame::addCount(const QString &captionName, const QString &caption, const QString &countName)
{
    auto *column = new QVBoxLayout;
    auto *label = new QLabel(caption);
    label->setObjectName(captionName);
    label->setAlignment(Qt::AlignCenter);
    auto *count = new QLabel(QStringLiteral("0"));
    count->setObjectName(countName);
    count->setAlignment(Qt::AlignCenter);
    count->setFrameShape(QFrame::StyledPanel);
    count->setMinimumWidth(twips(800));
    column->addWidget(label);
    column->addWidget(count);
    static_cast<QHBoxLayout *>(layout())->addLayout(column);
    return count;
}

void ConnectionFrame::setDatabaseName(const QString &fileName)
{
    setTitle(DatabaseFileName::caption(fileName));
}

void ConnectionFrame::setCondition(const QString &condition)
{
    m_condition->setPlainText(condition.isEmpty() ? QStringLiteral("すべて") : condition);
}

void ConnectionFrame::setCounts(int matchCount, int totalCount)
{
    m_matchCount->setText(QString::number(matchCount));
    m_totalCount->setText(QString::number(totalCount));
}
