// The right call of format_check.c, compiled as C++.
#include "format_check.c"
