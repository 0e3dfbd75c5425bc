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

    QComboBox *m_contentBox;
    QPushButton *m_templateButton;
    QLineEdit *m_occurredBox;
    QPushButton *m_computeButton;
    QLabel *m_unitLabel;
    QLabel *m_countLabel;
    QLineEdit *m_deadlineBox;
    QLabel *m_deadlineNote;
    QLineEdit *m_replyBox;
    QLineEdit *m_doneBox;
    QPushButton *m_storeButton;
    QPushButton *m_cancelButton;
    QWidget *m_section;
    QLineEdit *m_templateContentBox;
    QComboBox *m_templateUnitBox;
    QComboBox *m_templateCountBox;
    QPushButton *m_storeTemplateButton;

    // 整理番号 of the application the entry belongs to.
    const QString m_docket;
    std::optional<IntermediateTemplate> m_chosen;
    bool m_sectionOpen = false;
};
