/* Loaded into a program under test with LD_PRELOAD: counts the writes to files, the syncs and
 * the renames the program makes, and makes one of them fail as a failing disk would.
 *
 *   HARVELON_FAULT=write:N   the Nth write to a file fails (ENOSPC), as on a full disk
 *   HARVELON_FAULT=fsync:N   the Nth fsync or fdatasync fails (EIO)
 *   HARVELON_FAULT=rename:N  the Nth rename fails (EIO); a link that gives an unnamed file its
 *                            name (Qt's QSaveFile on Linux) counts as one
 *   HARVELON_FAULT_COUNTS=FILE  at the end, "write W fsync F rename R" is written there
 *
 * Writes to pipes, terminals and the lock file beside a database are not counted: the first are
 * the program's messages, and the holder's record in the lock file only names it. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

enum { WRITE, SYNC, RENAME, KINDS };
static const char *const kind_names[KINDS] = {"write", "fsync", "rename"};
static long counts[KINDS];
static int failing_kind = -1;
static long failing_at;

__attribute__((constructor)) static void read_fault(void)
{
    const char *fault = getenv("HARVELON_FAULT");
    if (!fault)
        return;
    for (int kind = 0; kind < KINDS; ++kind) {
        const size_t length = strlen(kind_names[kind]);
        if (strncmp(fault, kind_names[kind], length) == 0 && fault[length] == ':') {
            failing_kind = kind;
            failing_at = atol(fault + length + 1);
        }
    }
}

__attribute__((destructor)) static void write_counts(void)
{
    const char *path = getenv("HARVELON_FAULT_COUNTS");
    if (!path)
        return;
    FILE *file = fopen(path, "w");
    if (!file)
        return;
    fprintf(file, "write %ld fsync %ld rename %ld\n", counts[WRITE], counts[SYNC], counts[RENAME]);
    fclose(file);
}

static int counted_file(int fd)
{
    struct stat status;
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode))
        return 0;
    char link[64];
    char target[4096];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t length = readlink(link, target, sizeof target - 1);
    if (length < 0)
        return 1;
    target[length] = '\0';
    return !(length > 5 && strcmp(target + length - 5, ".lock") == 0);
}

/* Whether this call is the one that fails; errno is set for it. */
static int fails(int kind, int error)
{
    if (++counts[kind] != failing_at || kind != failing_kind)
        return 0;
    errno = error;
    return 1;
}

#define NEXT(name) ((__typeof__(&name))dlsym(RTLD_NEXT, #name))

ssize_t write(int fd, const void *bytes, size_t size)
{
    if (counted_file(fd) && fails(WRITE, ENOSPC))
        return -1;
    return NEXT(write)(fd, bytes, size);
}

ssize_t pwrite(int fd, const void *bytes, size_t size, off_t at)
{
    if (counted_file(fd) && fails(WRITE, ENOSPC))
        return -1;
    return NEXT(pwrite)(fd, bytes, size, at);
}

ssize_t pwrite64(int fd, const void *bytes, size_t size, off64_t at)
{
    if (counted_file(fd) && fails(WRITE, ENOSPC))
        return -1;
    return NEXT(pwrite64)(fd, bytes, size, at);
}

ssize_t writev(int fd, const struct iovec *parts, int count)
{
    if (counted_file(fd) && fails(WRITE, ENOSPC))
        return -1;
    return NEXT(writev)(fd, parts, count);
}

int fsync(int fd)
{
    if (fails(SYNC, EIO))
        return -1;
    return NEXT(fsync)(fd);
}

int fdatasync(int fd)
{
    if (fails(SYNC, EIO))
        return -1;
    return NEXT(fdatasync)(fd);
}

int rename(const char *from, const char *to)
{
    if (fails(RENAME, EIO))
        return -1;
    return NEXT(rename)(from, to);
}

int renameat(int fromFolder, const char *from, int toFolder, const char *to)
{
    if (fails(RENAME, EIO))
        return -1;
    return NEXT(renameat)(fromFolder, from, toFolder, to);
}

int renameat2(int fromFolder, const char *from, int toFolder, const char *to, unsigned int flags)
{
    if (fails(RENAME, EIO))
        return -1;
    return NEXT(renameat2)(fromFolder, from, toFolder, to, flags);
}

int linkat(int fromFolder, const char *from, int toFolder, const char *to, int flags)
{
    if (fails(RENAME, EIO))
        return -1;
    return NEXT(linkat)(fromFolder, from, toFolder, to, flags);
}
