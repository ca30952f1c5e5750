/* Calls of tarnCriticalError whose format the compiler checks against the argument: the build
   compiles the right call as C and C++ with format warnings as errors, and the test
   critical_error_format_check compiles the wrong one (TARN_WRONG_FORMAT), which must fail. */
#include "tarn.h"

void tarn_formatCheckRight(int fail) {
    if (fail) {
        tarnCriticalError("Window creation failed: %s\n", "no display");
    }
}

#ifdef TARN_WRONG_FORMAT
void tarn_formatCheckWrong(int fail) {
    if (fail) {
        tarnCriticalError("count%n\n", "no display");
    }
}
#endif
