// The non-ASCII message of the Windows tests, as UTF-8 for tarn and as UTF-16 for comparison.
#ifndef TARN_WINDOWS_TEST_TEXT_H
#define TARN_WINDOWS_TEST_TEXT_H

// Latin with accents, Greek, CJK, a currency sign and one character beyond the BMP (a
// surrogate pair in UTF-16).
#define TARN_TEST_TEXT "Fenêtre ouverte? Όχι. 窓がない. 5 € \U0001D11E"
#define TARN_TEST_WIDE_(text) L##text
#define TARN_TEST_WIDE(text) TARN_TEST_WIDE_(text)

#endif
