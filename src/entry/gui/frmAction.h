#pragma once

#include "entry/IntermediateTemplate.h"

#include <QDialog>

#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

// 中間処理入力: adds one intermediate-processing entry to the application with the given docket
// number, and lets the user add templates of contents. Nothing reaches the database before
// "登録(&R)"; closing the window in any other way discards the entry. stored() follows a
// successful store, so that the owner can reload its sub-list.
class frmAction : public QDialog
{
    Q_OBJECT

public:
    explicit frmAction(const QString &docket, QWidget *parent = nullptr);

signals:
    void stored();

private:
    void buildControls();
    void loadContents();
    void chooseContent(const QString &text);
    void computeDeadline();
    void storeEntry();
    void toggleTemplateSection();
    void storeTemplate();
    void setSectionOpen(bool open);

    QComboBox *DataCombo1;
    QPushButton *Command4;
    QLineEdit *txt発生日;
    QPushButton *Command1;
    QLabel *Label1;
    QLabel *Label2;
    QLineEdit *txt期限日;
    QLineEdit *txt回答;
    QLineEdit *txt処理日;
    QPushButton *Command2;
    QPushButton *Command3;
    QLineEdit *txt整理番号;
    QWidget *m_section;
    QLineEdit *Text1;
    QComboBox *Combo3;
    QComboBox *Combo2;
    QPushButton *Command5;

    std::optional<IntermediateTemplate> m_chosen;
    bool m_sectionOpen = false;
};
