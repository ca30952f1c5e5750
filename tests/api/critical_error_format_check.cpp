// The right call of critical_error_format_check.c, compiled as C++.
#include "critical_error_format_check.c"
