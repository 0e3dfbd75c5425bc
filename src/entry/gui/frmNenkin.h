#pragma once

#include "entry/AnnuityContext.h"

#include <QDialog>

#include <memory>

class AnnuityPayment;
class QComboBox;
class QLineEdit;
class QPushButton;

// 年金納付記録追加: records the payment of the application's current annuity (or of its first
// one) and, in the same store, the next due date as a new row. Nothing reaches the database
// before "登録(&R)"; closing the window in any other way discards the changes. stored() follows a
// successful store, so that the owner can reload its annuity sub-list.
class frmNenkin : public QDialog
{
    Q_OBJECT

public:
    explicit frmNenkin(const AnnuityContext &application, QWidget *parent = nullptr);
    ~frmNenkin() override;

signals:
    void stored();

private:
    void buildControls();
    void storePayment();

    QComboBox *Combo1;
    QLineEdit *txt請求項数;
    QLineEdit *txt納付期限日;
    QLineEdit *txt納付日;
    QLineEdit *txt納付金額;
    QLineEdit *txt次回納付期限日;
    QPushButton *Command2;
    QPushButton *Command3;
    QLineEdit *txt整理番号;
    QLineEdit *txt年金種別;

    std::unique_ptr<AnnuityPayment> m_payment;
};
