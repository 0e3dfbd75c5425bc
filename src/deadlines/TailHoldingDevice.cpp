#include "deadlines/TailHoldingDevice.h"

#include "common/SafeFile.h"

#include <QFileDevice>

TailHoldingDevice::TailHoldingDevice(QFileDevice &file)
    : m_file(file)
{
    open(QIODevice::WriteOnly);
}

void TailHoldingDevice::hold()
{
    m_heldAt = m_passed;
}

qint64 TailHoldingDevice::readData(char *, qint64)
{
    return -1;
}

qint64 TailHoldingDevice::writeData(const char *data, qint64 size)
{
    if (failed())
        return -1;
    if (m_heldAt >= 0) {
        m_held.append(data, size);
        return size;
    }
    if (!SafeFile::put(m_file, data, size, &m_failure)) {
        m_failed = true;
        return -1;
    }
    m_passed += size;
    return size;
}
