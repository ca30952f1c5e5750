// A picture's bytes in memory as an SDL stream: the decoders read the one copy tarn checked.
#include "tarn_internal.h"

#include <stdlib.h>
#include <string.h>

// Where the stream stands in its bytes.
typedef struct TarnByteStream {
    const unsigned char* bytes;
    size_t size;
    size_t position;
} TarnByteStream;

static TarnByteStream* tarn_streamOf(SDL_RWops* context) {
    return (TarnByteStream*)context->hidden.unknown.data1;
}

// Moves the position as fseek does; the end of the bytes is as far as it goes.
static int SDLCALL tarn_streamSeek(SDL_RWops* context, int offset, int whence) {
    TarnByteStream* stream = tarn_streamOf(context);
    long long base = whence == RW_SEEK_SET   ? 0
                     : whence == RW_SEEK_CUR ? (long long)stream->position
                                             : (long long)stream->size;
    long long target = base + offset;
    if (target < 0) {
        SDL_SetError("Seek before the start of the picture");
        return -1;
    }
    stream->position = target > (long long)stream->size ? stream->size : (size_t)target;
    return (int)stream->position;
}

// Copies up to count items of size bytes; what lies past the end reads as zeros, and the result
// is the number of whole items the bytes held.
static int SDLCALL tarn_streamRead(SDL_RWops* context, void* buffer, int size, int count) {
    TarnByteStream* stream = tarn_streamOf(context);
    if (size <= 0 || count <= 0) {
        return 0;
    }
    size_t wanted = (size_t)size * (size_t)count;
    size_t left = stream->size - stream->position;
    size_t copied = wanted < left ? wanted : left;
    memcpy(buffer, stream->bytes + stream->position, copied);
    memset((unsigned char*)buffer + copied, 0, wanted - copied);
    stream->position += copied;
    return (int)(copied / (size_t)size);
}

// Refuses every write: the bytes are the picture's.
static int SDLCALL tarn_streamWrite(SDL_RWops*, const void*, int, int) {
    SDL_SetError("The picture is read-only");
    return -1;
}

// Releases the stream, never the bytes.
static int SDLCALL tarn_streamClose(SDL_RWops* context) {
    free(tarn_streamOf(context));
    SDL_FreeRW(context);
    return 0;
}

SDL_RWops* tarn_openPictureBytes(const unsigned char* bytes, size_t size) {
    SDL_RWops* context = SDL_AllocRW();
    if (context == NULL) {
        return NULL;
    }
    TarnByteStream* stream = (TarnByteStream*)malloc(sizeof(TarnByteStream));
    if (stream == NULL) {
        SDL_FreeRW(context);
        SDL_OutOfMemory();
        return NULL;
    }
    stream->bytes = bytes;
    stream->size = size;
    stream->position = 0;
    context->seek = tarn_streamSeek;
    context->read = tarn_streamRead;
    context->write = tarn_streamWrite;
    context->close = tarn_streamClose;
    context->hidden.unknown.data1 = stream;
    return context;
}
