#pragma once

#include <QString>

// Another desk on the test's register: a connection of its own to the same file or server
// database, as a second Harvelon has.
class SecondDesk
{
public:
    explicit SecondDesk(const QString &databasePath);
    ~SecondDesk();
    SecondDesk(const SecondDesk &) = delete;
    SecondDesk &operator=(const SecondDesk &) = delete;

    bool isOpen() const { return m_open; }
    QString name() const { return m_name; }

private:
    QString m_name;
    bool m_open = false;
};
