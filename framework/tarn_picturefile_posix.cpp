// Opening picture files on POSIX systems: only a regular file is handed to the decoder.
#include "tarn_internal.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

SDL_RWops* tarn_openPictureFile(const char* file) {
    // O_NONBLOCK: opening a FIFO that has no writer would otherwise wait for one, with the
    // window up and no way to end the program. A FIFO, device or directory is refused like a
    // file that is not there.
    int fd = open(file, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // A file that is not there keeps the plain line; any other reason the system gives
        // (no permission, a loop of symbolic links) is named.
        int reason = errno;
        if (reason == ENOENT) {
            SDL_SetError("Couldn't open %s", file);
        } else {
            SDL_SetError("Couldn't open %s: %s", file, strerror(reason));
        }
        return NULL;
    }
    struct stat facts;
    if (fstat(fd, &facts) != 0 || !S_ISREG(facts.st_mode)) {
        close(fd);
        SDL_SetError("Couldn't open %s", file);
        return NULL;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    FILE* stream = fdopen(fd, "rb");
    if (stream == NULL) {
        close(fd);
        SDL_SetError("Couldn't open %s", file);
        return NULL;
    }
    SDL_RWops* source = SDL_RWFromFP(stream, 1); // closes the stream when it is closed
    if (source == NULL) {
        fclose(stream);
    }
    return source;
}
