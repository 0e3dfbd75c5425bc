#include "deadlines/gui/MonthBarChart.h"

#include "law/OfficialFee.h"

#include <QPainter>
#include <QPalette>

#include <algorithm>

MonthBarChart::MonthBarChart(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("AnnuityChart"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void MonthBarChart::setMonths(const QMap<QDate, qint64> &amounts)
{
    m_amounts = amounts;
    update();
}

QSize MonthBarChart::sizeHint() const
{
    return QSize(fontMetrics().height() * 24, fontMetrics().height() * 10);
}

QSize MonthBarChart::minimumSizeHint() const
{
    return QSize(fontMetrics().height() * 8, fontMetrics().height() * 6);
}

void MonthBarChart::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().base());
    const QFontMetrics metrics = fontMetrics();
    const int line = metrics.height();
    qint64 largest = 0;
    for (qint64 amount : std::as_const(m_amounts))
        largest = std::max(largest, amount);
    const QString top = OfficialFee::yen(largest);
    const QRect plot = rect().adjusted(metrics.horizontalAdvance(top) + 8, line, -6, -2 * line - 4);
    painter.setPen(palette().text().color());
    painter.drawText(QRect(0, plot.top() - line / 2, plot.left() - 4, line), Qt::AlignRight | Qt::AlignVCenter, top);
    painter.drawText(QRect(0, plot.bottom() - line / 2, plot.left() - 4, line), Qt::AlignRight | Qt::AlignVCenter,
                     QStringLiteral("0"));
    painter.drawLine(plot.bottomLeft(), plot.bottomRight());
    painter.drawLine(plot.bottomLeft(), plot.topLeft());
    if (m_amounts.isEmpty() || plot.width() <= 0 || plot.height() <= 0)
        return;

    const double slot = double(plot.width()) / double(m_amounts.size());
    // Month labels that would overlap are left out, every k-th one kept with room between them.
    const int labelWidth = metrics.horizontalAdvance(QStringLiteral("12月")) + 4;
    const int every = std::max(1, int(std::ceil(1.5 * labelWidth / std::max(0.01, slot))));
    int index = 0;
    for (auto it = m_amounts.begin(); it != m_amounts.end(); ++it, ++index) {
        const int left = plot.left() + int(index * slot + slot * 0.15);
        const int width = std::max(1, int(slot * 0.7));
        const int height = largest > 0 ? int(double(it.value()) / double(largest) * plot.height()) : 0;
        if (height > 0)
            painter.fillRect(QRect(left, plot.bottom() - height, width, height), palette().highlight());
        if (index % every != 0)
            continue;
        const QDate month = it.key();
        QRect under(plot.left() + int(index * slot) - labelWidth / 2 + int(slot / 2), plot.bottom() + 2, labelWidth, line);
        // A label at either end stays inside the chart.
        under.moveLeft(std::clamp(under.left(), 0, std::max(0, this->width() - labelWidth)));
        painter.drawText(under, Qt::AlignCenter, QStringLiteral("%1月").arg(month.month()));
        if (index == 0 || month.month() == 1)
            painter.drawText(under.translated(0, line), Qt::AlignCenter, QString::number(month.year()));
    }
}
