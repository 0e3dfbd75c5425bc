#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>

class QFileDevice;

// Passes what a writer writes on to a file, until told to hold the rest: the end of a PDF, kept
// in memory to be corrected before it follows the pages already in the file. The first failure
// to write is kept with its reason; later writes are refused.
class TailHoldingDevice : public QIODevice
{
public:
    explicit TailHoldingDevice(QFileDevice &file);

    // From here on the bytes are kept; heldAt() is the file's offset of the first of them.
    void hold();
    QByteArray &held() { return m_held; }
    qint64 heldAt() const { return m_heldAt; }

    bool failed() const { return m_failed; }
    const QString &failure() const { return m_failure; }

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *data, qint64 size) override;

private:
    QFileDevice &m_file;
    qint64 m_passed = 0;
    qint64 m_heldAt = -1;
    QByteArray m_held;
    QString m_failure;
    bool m_failed = false;
};
