#pragma once

#include <QDialog>

class QLineEdit;

// Asks for the address of a register on a server, where a file would otherwise be chosen.
// The address box has the focus and shows the form "postgresql://", selected so that what is
// typed or pasted replaces it; Enter takes the address, Esc goes back.
class ServerAddressDialog : public QDialog
{
    Q_OBJECT

public:
    explicit ServerAddressDialog(QWidget *parent);

    // The address as typed, without spaces around it.
    QString address() const;

private:
    QLineEdit *m_address;
};
