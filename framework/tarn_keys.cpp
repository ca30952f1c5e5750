// Key events told apart: which key-down is a press and which a repeat, and which keys were
// pressed in the events of the last frame (tarnWasKeyPressed).
#include "tarn_internal.h"

#include <string.h>

// The keys down as the dispatched events tell, one bit for every key SDL can report, and for
// each key the drain of the queue in which it was last pressed. Drains are counted from 2, so
// that 0, the start value, is none.
enum { TARN_KEY_WORDS = ((int)SDLK_LAST + 31) / 32 };
static Uint32 tarn_keyDown[TARN_KEY_WORDS];
static Uint32 tarn_keyPressedIn[SDLK_LAST];
static Uint32 tarn_drain = 1;

// Tells whether key indexes the tables above.
static bool tarn_isTableKey(int key) {
    return key >= 0 && key < (int)SDLK_LAST;
}

static bool tarn_isDown(int key) {
    return (tarn_keyDown[key / 32] >> (key % 32) & 1u) != 0;
}

static void tarn_setDown(int key, bool down) {
    Uint32 bit = 1u << (key % 32);
    tarn_keyDown[key / 32] = down ? tarn_keyDown[key / 32] | bit : tarn_keyDown[key / 32] & ~bit;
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
    // SDL drops events when its queue is full (127 of them between two frames), and takes the
    // keyboard's state from the server without events when the window gets the focus back; its
    // key state follows the keyboard all the same. A key it says is up lost its release, and is
    // up here too, so its next key-down is a press. Every key is checked, a word at a time, at
    // each drain: a lost event cannot be told from SDL's side.
    int count = 0;
    Uint8* state = tarn_platformKeyState(&count);
    for (int word = 0; word < TARN_KEY_WORDS; word++) {
        Uint32 bits = tarn_keyDown[word];
        for (int key = word * 32; bits != 0; key++, bits >>= 1) {
            if ((bits & 1u) != 0 && (key >= count || state[key] == 0)) {
                tarn_setDown(key, false);
            }
        }
    }
}

TarnKeyAction tarn_noteKeyEvent(const SDL_KeyboardEvent* event) {
    int key = (int)event->keysym.sym;
    bool known = tarn_isTableKey(key);
    if (event->type == SDL_KEYUP) {
        if (known) {
            tarn_setDown(key, false);
        }
        return TARN_KEY_RELEASE;
    }
    if (!known) {
        return TARN_KEY_PRESS; // no record of the key: every key-down of it is a press
    }
    if (tarn_isDown(key)) {
        return TARN_KEY_REPEAT;
    }
    tarn_setDown(key, true);
    tarn_keyPressedIn[key] = tarn_drain;
    return TARN_KEY_PRESS;
}

bool tarnWasKeyPressed(SDLKey key) {
    if (!tarn_hasWindow() || !tarn_isTableKey((int)key)) {
        return false;
    }
    return tarn_keyPressedIn[key] == tarn_drain;
}
