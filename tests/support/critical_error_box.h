// The message box of a fatal error (tarnCriticalError), as every platform's tests find it.
#ifndef TARN_TEST_CRITICAL_ERROR_BOX_H
#define TARN_TEST_CRITICAL_ERROR_BOX_H

// The box's caption.
const char* const boxCaption = "TARN encountered a critical_error:";

#endif
