// Preloaded into every process of the sanitizer run (scripts/sanitize.sh): keeps Mesa's driver
// (NAME_dri.so) loaded when the GL library closes it. SDL_Quit closes the display, and with it
// the driver; a leak report at exit could then name no module for the allocations the driver
// keeps until exit, and no suppression could match them.
#include <dlfcn.h>
#include <link.h>
#include <string.h>

extern "C" int dlclose(void* handle) {
    static int (*realClose)(void*) = (int (*)(void*))dlsym(RTLD_NEXT, "dlclose");
    link_map* map = nullptr;
    if (dlinfo(handle, RTLD_DI_LINKMAP, &map) == 0 && map != nullptr && map->l_name != nullptr) {
        size_t length = strlen(map->l_name);
        if (length > 7 && strcmp(map->l_name + length - 7, "_dri.so") == 0) {
            return 0;
        }
    }
    return realClose(handle);
}
