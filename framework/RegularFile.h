#pragma once
// Files that the user names or that the profile stands in: only regular files
// are taken, and never by an open that could wait. A FIFO waits in open() for
// its other end, a serial device may wait for its carrier.
#include <sys/stat.h>
#include <sys/types.h>

// A descriptor of the regular file at path, opened with flags (O_RDONLY,
// O_WRONLY | O_CREAT, ...) for ordinary blocking I/O; -1 with errno set when
// it cannot be opened or is no regular file (EISDIR for a folder, EINVAL for
// anything else).
int OpenRegularFile(const char* path, int flags, mode_t mode = 0666);

// What a file was at one moment: the same file, the same size, not written since.
struct FileStamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = -1;
    timespec modified{};

    static FileStamp Of(const struct stat& info);
    bool operator==(const FileStamp& other) const;
};
