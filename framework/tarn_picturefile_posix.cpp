// Picture files on POSIX systems: only a regular file is read, once, whole, into memory; standard
// error caught for a decoder's reason.
#include "tarn_internal.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

// Opens the file for reading if it is a regular one; -1 with the failure line set otherwise.
static int tarn_openRegularFile(const char* file, TarnPictureLoad* load) {
    // O_NONBLOCK: opening a FIFO that has no writer would otherwise wait for one, with the
    // window up and no way to end the program. A FIFO, device or directory is refused like a
    // file that is not there.
    int fd = open(file, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // A file that is not there keeps the plain line; any other reason the system gives
        // (no permission, a loop of symbolic links) is named.
        int reason = errno;
        if (reason == ENOENT) {
            tarn_setPictureLine(load, "Couldn't open %s", file);
        } else {
            tarn_setPictureLine(load, "Couldn't open %s: %s", file, strerror(reason));
        }
        return -1;
    }
    struct stat facts;
    if (fstat(fd, &facts) != 0 || !S_ISREG(facts.st_mode)) {
        close(fd);
        tarn_setPictureLine(load, "Couldn't open %s", file);
        return -1;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

// The largest file read from fd, from the header in its first bytes where the file is larger
// than tarn_pictureFileCap; -1 with the failure line set when the file is larger than that.
static long long tarn_fileLimit(const char* file, int fd, long long size, TarnPictureLoad* load) {
    if (size <= tarn_pictureFileCap) {
        return tarn_pictureFileCap;
    }
    unsigned char* head = (unsigned char*)malloc(tarn_pictureHeadBytes);
    if (head == NULL) {
        tarn_setPictureLine(load, "%s gave no image: out of memory for its file", file);
        return -1;
    }
    size_t got = 0;
    while (got < tarn_pictureHeadBytes) {
        ssize_t read = pread(fd, head + got, tarn_pictureHeadBytes - got, (off_t)got);
        if (read < 0 && errno == EINTR) {
            continue;
        }
        if (read <= 0) {
            break;
        }
        got += (size_t)read;
    }
    long long limit = tarn_pictureFileLimit(file, head, got, size, load);
    free(head);
    return limit;
}

// Reads the whole file from fd, at most its limit and one byte more; null with the failure line
// set when it cannot, is too large or memory runs out.
static unsigned char* tarn_readWholeFile(const char* file, int fd, size_t* size,
                                         TarnPictureLoad* load) {
    struct stat facts;
    bool sized = fstat(fd, &facts) == 0;
    long long limit =
        sized ? tarn_fileLimit(file, fd, (long long)facts.st_size, load) : tarn_pictureFileCap;
    if (limit < 0) {
        return NULL;
    }
    size_t capacity = sized && facts.st_size > 0
                          ? (size_t)facts.st_size + 1 // the one byte more shows a file grown
                          : 64 * 1024;
    // The block stays on the system's 4 KiB pages: asking for 2 MiB pages (MADV_HUGEPAGE) made
    // the median read of a large file faster, but where the kernel had to compact memory to
    // find them the read waited for it, several times the longest read without them
    // (docs/performance.md gives both).
    unsigned char* bytes = (unsigned char*)malloc(capacity);
    size_t filled = 0;
    for (;;) {
        if (bytes == NULL) {
            tarn_setPictureLine(load, "%s gave no image: out of memory for its file", file);
            return NULL;
        }
        ssize_t got = read(fd, bytes + filled, capacity - filled);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            tarn_setPictureLine(load, "Couldn't read %s: %s", file, strerror(errno));
            free(bytes);
            return NULL;
        }
        if (got == 0) {
            break;
        }
        filled += (size_t)got;
        if ((long long)filled > limit) {
            // Grown past its limit while it was read: judged by what was read.
            if (tarn_pictureFileLimit(file, bytes, filled, (long long)filled, load) >= 0) {
                tarn_setPictureLine(load, "%s grew past %lld MiB while it was read", file,
                                    limit / (1024 * 1024));
            }
            free(bytes);
            return NULL;
        }
        if (filled == capacity) {
            size_t larger = capacity * 2;
            if ((long long)larger > limit + 1) {
                larger = (size_t)limit + 1;
            }
            unsigned char* grown = (unsigned char*)realloc(bytes, larger);
            if (grown == NULL) {
                free(bytes);
            }
            bytes = grown;
            capacity = larger;
        }
    }
    *size = filled;
    return bytes;
}

unsigned char* tarn_platformReadPictureFile(const char* file, size_t* size, TarnPictureLoad* load) {
    int fd = tarn_openRegularFile(file, load);
    if (fd < 0) {
        return NULL;
    }
    unsigned char* bytes = tarn_readWholeFile(file, fd, size, load);
    close(fd);
    return bytes;
}

bool tarn_platformCatchStandardError(void (*run)(void*), void* context, char* text, size_t size) {
    text[0] = '\0';
    fflush(stderr);
    FILE* caught = tmpfile();
    int saved = caught != NULL ? dup(STDERR_FILENO) : -1;
    if (saved < 0 || dup2(fileno(caught), STDERR_FILENO) < 0) {
        if (saved >= 0) {
            close(saved);
        }
        if (caught != NULL) {
            fclose(caught);
        }
        return false;
    }
    run(context);
    fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
    rewind(caught);
    size_t got = fread(text, 1, size - 1, caught);
    text[got] = '\0';
    fclose(caught);
    return true;
}
