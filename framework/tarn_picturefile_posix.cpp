// Opening picture files on POSIX systems: only a regular file is handed to the decoder.
#include "tarn_internal.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

SDL_RWops* tarn_openPictureFile(const char* file) {
    // O_NONBLOCK: opening a FIFO that has no writer would otherwise wait for one, with the
    // window up and no way to end the program. A FIFO, device or directory is refused like a
    // file that is not there.
    int fd = open(file, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat facts;
    if (fd < 0 || fstat(fd, &facts) != 0 || !S_ISREG(facts.st_mode)) {
        if (fd >= 0) {
            close(fd);
        }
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
