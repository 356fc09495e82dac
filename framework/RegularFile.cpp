/*
 * Opens first and checks the type on the descriptor, so the file checked is the file returned;
 * blocking mode comes back only after that check. Stamps compare stat fields.
 */
#include "framework/RegularFile.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

int OpenRegularFile(const char* path, int flags, mode_t mode)
{
    int fd;
    do {
        // O_NOCTTY keeps a terminal from becoming the controlling one before its type is known.
        fd = ::open(path, flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return -1;
    struct stat info {};
    int error = 0;
    if (::fstat(fd, &info) != 0)
        error = errno;
    else if (!S_ISREG(info.st_mode))
        error = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
    else if (const int status = ::fcntl(fd, F_GETFL); status < 0 || ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) < 0)
        error = errno;
    if (error != 0) {
        ::close(fd);
        // close() may change errno, so the saved cause is restored after it.
        errno = error;
        return -1;
    }
    return fd;
}

FileStamp FileStamp::Of(const struct stat& info)
{
    return FileStamp{info.st_dev, info.st_ino, info.st_size, info.st_mtim};
}

bool FileStamp::operator==(const FileStamp& other) const
{
    // A default stamp, with size -1, matches no existing file.
    return device == other.device && inode == other.inode && size == other.size
           && modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec;
}
