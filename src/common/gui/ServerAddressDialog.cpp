#include "common/gui/ServerAddressDialog.h"

#include "common/gui/NamedControls.h"

#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

ServerAddressDialog::ServerAddressDialog(QWidget *parent) : QDialog(parent), m_address(NamedControls::box(QStringLiteral("txtAddress")))
{
    setObjectName(QStringLiteral("ServerAddressDialog"));
    setWindowTitle(QStringLiteral("サーバーのデータベース"));
    auto *layout = new QVBoxLayout(this);
    auto *label = new QLabel(QStringLiteral("アドレス (postgresql://ユーザー@サーバー:ポート/データベース名):"));
    label->setObjectName(QStringLiteral("lblAddress"));
    label->setBuddy(m_address);
    layout->addWidget(label);
    m_address->setText(QStringLiteral("postgresql://"));
    layout->addWidget(m_address);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    layout->addStretch();
    m_address->setFocus();
    // An address with a socket folder and options runs long; it should be seen whole, in a
    // window nearly as wide as the files it stands for.
    const QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    resize(std::max(sizeHint().width(), std::min(810, screen->availableGeometry().width() * 8 / 10)), sizeHint().height());
}

QString ServerAddressDialog::address() const
{
    return m_address->text().trimmed();
}
