#include "app/gui/frmAbout.h"

#include "app/gui/frmSplash.h"
#include "common/Messages.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

frmAbout::frmAbout(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(Messages::applicationTitle() + QStringLiteral("のﾊﾞｰｼﾞｮﾝ情報"));
    auto *layout = new QVBoxLayout(this);
    auto *row = new QHBoxLayout;
    auto *picture = new QLabel;
    picture->setPixmap(frmSplash::picture().scaledToWidth(160, Qt::SmoothTransformation));
    row->addWidget(picture, 0, Qt::AlignTop);
    auto *text = new QVBoxLayout;
    auto *title = new QLabel(Messages::applicationTitle());
    title->setObjectName(QStringLiteral("lblTitle"));
    QFont big = title->font();
    big.setPointSize(big.pointSize() + 6);
    title->setFont(big);
    text->addWidget(title);
    auto *version = new QLabel(QStringLiteral("バージョン %1").arg(QString::fromLatin1(HARVELON_VERSION)));
    version->setObjectName(QStringLiteral("lblVersion"));
    text->addWidget(version);
    text->addWidget(new QLabel(QStringLiteral("特許・実用新案・意匠・商標の出願、中間処理、年金納付と期限を管理します。")));
    text->addStretch();
    row->addLayout(text, 1);
    layout->addLayout(row);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("cmdOK"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}
