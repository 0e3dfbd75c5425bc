#pragma once

#include "entry/AnnuityAssistant.h"
#include "entry/AnnuityContext.h"

#include <QDialog>

#include <memory>

class AnnuityPayment;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// 年金納付記録追加: records the payment of the application's current annuity (or of its first
// one) and, in the same store, the next due date as a new row. Nothing reaches the database
// before "登録(&R)"; closing the window in any other way discards the changes. stored() follows a
// successful store, so that the owner can reload its annuity sub-list. Below the boxes the
// assistant tells what the law says of the payment as typed; its button fills 納付金額 and
// 次回納付期限日 from that, both still open to typing.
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
    void showAdvice();
    void fillFromAdvice();

    QComboBox *m_yearsBox;
    QLineEdit *m_claimsBox;
    QLineEdit *m_dueDateBox;
    QLineEdit *m_paidDateBox;
    QLineEdit *m_amountBox;
    QLineEdit *m_nextDueDateBox;
    QPushButton *m_storeButton;
    QPushButton *m_cancelButton;
    QLabel *m_adviceLabel;
    QPushButton *m_fillButton;

    // 整理番号 and 年金種別 of the row being paid, as it was opened.
    QString m_docket;
    QString m_kind;
    std::unique_ptr<AnnuityPayment> m_payment;
    std::optional<AnnuityAssistant::Right> m_right;
    AnnuityAssistant::Advice m_advice;
};
