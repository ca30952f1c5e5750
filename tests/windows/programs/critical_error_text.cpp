// Ends in tarnCriticalError with a non-ASCII message, which the box must show as written.
#include "tarn.h"
#include "test_text.h"

int main(int, char**) {
    tarnCriticalError("%s\n", TARN_TEST_TEXT);
}
