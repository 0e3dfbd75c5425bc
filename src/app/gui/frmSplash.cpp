#include "app/gui/frmSplash.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

frmSplash::frmSplash(QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frmSplash"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *image = new QLabel;
    const QPixmap pixmap = picture();
    image->setPixmap(pixmap);
    layout->addWidget(image);
    setFixedSize(pixmap.size());
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
}

QPixmap frmSplash::picture()
{
    QPixmap pixmap(420, 240);
    pixmap.fill(QColor(24, 52, 102));
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QColor(255, 255, 255));
    QFont title = painter.font();
    title.setPointSize(30);
    title.setBold(true);
    painter.setFont(title);
    painter.drawText(QRect(0, 40, 420, 80), Qt::AlignCenter, QStringLiteral("Harvelon"));
    QFont subtitle = painter.font();
    subtitle.setPointSize(12);
    subtitle.setBold(false);
    painter.setFont(subtitle);
    painter.setPen(QColor(200, 215, 240));
    painter.drawText(QRect(0, 125, 420, 30), Qt::AlignCenter, QStringLiteral("特許・実用新案・意匠・商標 出願管理"));
    painter.drawText(QRect(0, 190, 420, 30), Qt::AlignCenter, QStringLiteral("起動しています…"));
    return pixmap;
}
