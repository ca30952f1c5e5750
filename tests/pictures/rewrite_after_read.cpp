// Preloaded into a program to change a file while the program reads it: after the first read()
// that gets bytes from the file TARN_REWRITE_PATH names, the file is overwritten in place with
// the bytes of TARN_REWRITE_WITH (of the same length), and TARN_REWRITE_PATH.rewritten is made
// to show that it happened. A reader that reads the file again then meets the new bytes.
#include <dlfcn.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/types.h>
#include <unistd.h>

#include <string>

typedef ssize_t (*ReadCall)(int, void*, size_t);

// Tells whether fd is open on the file at path (by the names the system gives both).
static bool isFile(int fd, const char* path) {
    char link[64], opened[PATH_MAX], wanted[PATH_MAX];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    ssize_t length = readlink(link, opened, sizeof opened - 1);
    if (length <= 0 || realpath(path, wanted) == nullptr) {
        return false;
    }
    opened[length] = '\0';
    return strcmp(opened, wanted) == 0;
}

// Overwrites path with the bytes of the file with, from the start, and leaves the mark.
static void rewrite(ReadCall realRead, const char* path, const char* with) {
    char bytes[1 << 16];
    int in = open(with, O_RDONLY | O_CLOEXEC);
    int out = open(path, O_WRONLY | O_CLOEXEC);
    ssize_t got = in >= 0 ? realRead(in, bytes, sizeof bytes) : -1;
    bool written = out >= 0 && got > 0 && pwrite(out, bytes, (size_t)got, 0) == got;
    if (in >= 0) {
        close(in);
    }
    if (out >= 0) {
        close(out);
    }
    if (written) {
        std::string mark = std::string(path) + ".rewritten";
        close(open(mark.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
    }
}

extern "C" ssize_t read(int fd, void* buffer, size_t count) {
    static ReadCall realRead = (ReadCall)dlsym(RTLD_NEXT, "read");
    static bool done = false;
    ssize_t got = realRead(fd, buffer, count);
    const char* path = getenv("TARN_REWRITE_PATH");
    const char* with = getenv("TARN_REWRITE_WITH");
    if (!done && got > 0 && path != nullptr && with != nullptr && isFile(fd, path)) {
        done = true;
        rewrite(realRead, path, with);
    }
    return got;
}
