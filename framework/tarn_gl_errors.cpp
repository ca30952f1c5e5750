// OpenGL errors: the frame's line on standard output, the hint beside the first one, and the
// debug mode (TARN_GL_DEBUG=1), which names each error on standard error at the program's own
// line that made the call: "FILE:LINE: CALL: ERROR_NAME: the driver's text". A place that errs
// again is told once, then counted; the counts come at most once a second and at exit.
#include "tarn_internal.h"

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

// One place that erred in the debug mode: where, the error, its line's first four fields, and
// the repeats since its last line.
typedef struct TarnErrorPlace {
    uintptr_t address; // the program's return address (0: not known)
    char name[48];     // the error's name
    char head[1280];   // "FILE:LINE: CALL: ERROR_NAME"
    long repeats;
} TarnErrorPlace;

enum { TARN_PLACE_LIMIT = 64 };

static bool tarn_debugMode = false;   // TARN_GL_DEBUG asked for it at tarnCreateWindow
static bool tarn_debugOutput = false; // the context reports each error inside its call
static bool tarn_hintShown = false;
static TarnErrorPlace* tarn_places = NULL; // TARN_PLACE_LIMIT of them, made when the mode starts
static int tarn_placeCount = 0;
static Uint32 tarn_countsTold = 0; // SDL_GetTicks when the counts were last told

const char* tarn_glErrorName(GLenum error) {
    switch (error) {
    case 0x0500:
        return "GL_INVALID_ENUM";
    case 0x0501:
        return "GL_INVALID_VALUE";
    case 0x0502:
        return "GL_INVALID_OPERATION";
    case 0x0503:
        return "GL_STACK_OVERFLOW";
    case 0x0504:
        return "GL_STACK_UNDERFLOW";
    case 0x0505:
        return "GL_OUT_OF_MEMORY";
    case 0x0506:
        return "GL_INVALID_FRAMEBUFFER_OPERATION";
    case 0x0507:
        return "GL_CONTEXT_LOST";
    case 0x8031:
        return "GL_TABLE_TOO_LARGE";
    default:
        return NULL;
    }
}

// Writes the counts of the places that erred again since their last line.
static void tarn_tellCounts() {
    for (int i = 0; i < tarn_placeCount; i++) {
        TarnErrorPlace* place = &tarn_places[i];
        if (place->repeats > 0) {
            fprintf(stderr, "%s: %ld more time%s\n", place->head, place->repeats,
                    place->repeats == 1 ? "" : "s");
            place->repeats = 0;
        }
    }
    tarn_countsTold = SDL_GetTicks();
}

// Tells the counts when a second has passed since they were last told.
static void tarn_tellCountsEverySecond() {
    if (SDL_GetTicks() - tarn_countsTold >= 1000) {
        tarn_tellCounts();
    }
}

// Tells the counts not yet told, at the end of the process.
static void tarn_tellCountsAtExit() {
    tarn_tellCounts();
    fflush(stderr);
}

void tarn_endGlDebug() {
    if (tarn_debugMode) {
        tarn_tellCountsAtExit();
    }
}

// Writes the error's line the first time its place errs, and counts it afterwards; a place
// beyond the table's room is written every time.
static void tarn_notePlace(uintptr_t address, const char* name, const char* head,
                           const char* text) {
    for (int i = 0; i < tarn_placeCount; i++) {
        TarnErrorPlace* place = &tarn_places[i];
        if (place->address == address && strcmp(place->name, name) == 0 &&
            (address != 0 || strcmp(place->head, head) == 0)) {
            place->repeats++;
            tarn_tellCountsEverySecond();
            return;
        }
    }
    fprintf(stderr, "%s: %s\n", head, text);
    if (tarn_placeCount < TARN_PLACE_LIMIT) {
        TarnErrorPlace* place = &tarn_places[tarn_placeCount++];
        place->address = address;
        snprintf(place->name, sizeof place->name, "%s", name);
        snprintf(place->head, sizeof place->head, "%s", head);
        place->repeats = 0;
    }
    tarn_tellCountsEverySecond();
}

// Copies the identifier that text begins with (letters, digits, underscores) into name.
static void tarn_copyIdentifier(const char* text, char* name, size_t size) {
    size_t length = 0;
    while (length + 1 < size &&
           ((text[length] >= 'A' && text[length] <= 'Z') ||
            (text[length] >= 'a' && text[length] <= 'z') ||
            (text[length] >= '0' && text[length] <= '9') || text[length] == '_')) {
        length++;
    }
    memcpy(name, text, length);
    name[length] = '\0';
}

// Takes one error the context reported inside the call that made it: code is its GL error code
// (0 when only the text tells), text the driver's words for it. The error's name comes from the
// code or the text ("GL_INVALID_ENUM in glTexParameter(...)"); the call from the stack (the
// program's debug information names the function it called), else from the text.
static void tarn_onDebugMessage(GLenum code, const char* text) {
    TarnCallSite site;
    tarn_platformFindCallSite(&site);

    char name[48] = "";
    if (code != 0 && tarn_glErrorName(code) != NULL) {
        snprintf(name, sizeof name, "%s", tarn_glErrorName(code));
    } else if (strncmp(text, "GL_", 3) == 0) {
        tarn_copyIdentifier(text, name, sizeof name);
    }
    if (name[0] == '\0') {
        snprintf(name, sizeof name, "?");
    }
    char call[64] = "";
    const char* in = strstr(text, " in gl");
    if (site.call[0] != '\0') {
        snprintf(call, sizeof call, "%s", site.call);
    } else if (in != NULL) {
        tarn_copyIdentifier(in + 4, call, sizeof call);
    } else {
        snprintf(call, sizeof call, "?");
    }

    char head[1280];
    if (site.line > 0) {
        snprintf(head, sizeof head, "%s:%d: %s: %s", site.file, site.line, call, name);
    } else {
        snprintf(head, sizeof head, "%s:?: %s: %s", site.file, call, name);
    }
    tarn_notePlace(site.address, name, head, text);
}

void tarn_startGlDebug() {
    const char* asked = getenv("TARN_GL_DEBUG");
    if (asked == NULL || asked[0] == '\0' || strcmp(asked, "0") == 0 || tarn_debugMode) {
        return;
    }
    tarn_places = (TarnErrorPlace*)calloc(TARN_PLACE_LIMIT, sizeof *tarn_places);
    if (tarn_places == NULL) {
        fprintf(stderr, "tarn: OpenGL debug mode: no memory for it; it stays off\n");
        return;
    }
    tarn_debugMode = true;
    tarn_countsTold = SDL_GetTicks();
    atexit(tarn_tellCountsAtExit);
    tarn_debugOutput = tarn_platformStartDebugOutput(tarn_onDebugMessage);
    if (tarn_debugOutput) {
        fprintf(stderr, "tarn: OpenGL debug mode: each error is named where the program made it"
                        " (FILE:LINE: CALL: ERROR_NAME: the driver's text)\n");
    } else {
        fprintf(stderr, "tarn: OpenGL debug mode: this context offers no debug output; each"
                        " error is named after the frame that made it, without its call\n");
    }
}

void tarn_reportGlError(GLenum error) {
    printf("tarnSwapBuffer reported an OpenGL Error: %i\n", (int)error);
    const char* name = tarn_glErrorName(error);
    if (tarn_debugMode) {
        if (tarn_debugOutput) {
            tarn_tellCountsEverySecond();
            return;
        }
        char head[96];
        snprintf(head, sizeof head, "?:?: ?: %s", name != NULL ? name : "?");
        tarn_notePlace(0, name != NULL ? name : "?", head, "glGetError after the frame");
        return;
    }
    if (!tarn_hintShown) {
        tarn_hintShown = true;
        fprintf(stderr,
                "tarn: OpenGL error %i is %s; run with TARN_GL_DEBUG=1 (scripts/run.sh --debug"
                " NAME) to see the call and its line\n",
                (int)error, name != NULL ? name : "not a known error code");
    }
}
