// The call site where no stack reader was built (a POSIX build without libdw's header, such as
// the s390x cross-build): the place is "?"; the call and the driver's text still come.
#include "tarn_internal.h"

#include <stdio.h>

void tarn_platformFindCallSite(TarnCallSite* site) {
    snprintf(site->file, sizeof site->file, "?");
    site->line = 0;
    site->call[0] = '\0';
    site->address = 0;
}
