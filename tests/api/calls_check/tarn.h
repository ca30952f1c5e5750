// tarn.h with one public call more, which no implementation defines: the calls check built
// against it must fail to link, naming that call (public_calls_check in tests/CMakeLists.txt).
#include "../../../framework/tarn.h"

void tarnCallNoImplementationHas(int frames);
