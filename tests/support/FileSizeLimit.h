#pragma once

#include <QtGlobal>

#include <sys/resource.h>

// While it lives, no file that the process writes may grow beyond a number of bytes: a write
// past the limit fails as on a full disk (with EFBIG instead of ENOSPC) and reaches the code
// under test through the real system calls. The previous limit comes back at the end.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(qint64 bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

    bool isActive() const { return m_active; }

private:
    rlimit m_previous{};
    void (*m_previousHandler)(int) = nullptr;
    bool m_active = false;
};
