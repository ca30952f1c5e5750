// Key events told apart: which key-down is a press and which a repeat, and which keys were
// pressed in the events of the last frame (tarnWasKeyPressed).
#include "tarn_internal.h"

#include <string.h>

// The keys down as the dispatched events tell, and for each key the drain of the queue in which
// it was last pressed. Drains are counted from 2, so that 0, the start value, is none.
static bool tarn_keyDown[SDLK_LAST];
static Uint32 tarn_keyPressedIn[SDLK_LAST];
static Uint32 tarn_drain = 1;

// The keys down, listed so that the end of a drain checks only them against SDL's key state.
enum { TARN_LISTED_KEYS = 32 };
static int tarn_listedKeys[TARN_LISTED_KEYS];
static int tarn_listedCount = 0;

// Tells whether key indexes the tables above.
static bool tarn_isTableKey(int key) {
    return key >= 0 && key < (int)SDLK_LAST;
}

// Adds key to the list of keys down, where there is room; a key left out is only not checked.
static void tarn_listKey(int key) {
    if (tarn_listedCount < TARN_LISTED_KEYS) {
        tarn_listedKeys[tarn_listedCount++] = key;
    }
}

// Takes key off the list of keys down, if it is there.
static void tarn_unlistKey(int key) {
    for (int i = 0; i < tarn_listedCount; i++) {
        if (tarn_listedKeys[i] == key) {
            tarn_listedKeys[i] = tarn_listedKeys[--tarn_listedCount];
            return;
        }
    }
}

void tarn_beginKeyDrain() {
    tarn_drain++;
    if (tarn_drain == 0) {
        // After 2^32 frames: every recorded press is old, and 0 stays "none".
        memset(tarn_keyPressedIn, 0, sizeof tarn_keyPressedIn);
        tarn_drain = 2;
    }
}

void tarn_endKeyDrain() {
    // SDL drops events when its queue is full, but its key state still follows the keyboard: a
    // key it says is up lost its release, and is up here too, so its next key-down is a press.
    int count = 0;
    Uint8* state = tarn_platformKeyState(&count);
    for (int i = tarn_listedCount - 1; i >= 0; i--) {
        int key = tarn_listedKeys[i];
        if (key >= count || state[key] == 0) {
            tarn_keyDown[key] = false;
            tarn_listedKeys[i] = tarn_listedKeys[--tarn_listedCount];
        }
    }
}

TarnKeyAction tarn_noteKeyEvent(const SDL_KeyboardEvent* event) {
    int key = (int)event->keysym.sym;
    bool known = tarn_isTableKey(key);
    if (event->type == SDL_KEYUP) {
        if (known && tarn_keyDown[key]) {
            tarn_keyDown[key] = false;
            tarn_unlistKey(key);
        }
        return TARN_KEY_RELEASE;
    }
    if (!known) {
        return TARN_KEY_PRESS; // no record of the key: every key-down of it is a press
    }
    if (tarn_keyDown[key]) {
        return TARN_KEY_REPEAT;
    }
    tarn_keyDown[key] = true;
    tarn_listKey(key);
    tarn_keyPressedIn[key] = tarn_drain;
    return TARN_KEY_PRESS;
}

bool tarnWasKeyPressed(SDLKey key) {
    if (!tarn_hasWindow() || !tarn_isTableKey((int)key)) {
        return false;
    }
    return tarn_keyPressedIn[key] == tarn_drain;
}
