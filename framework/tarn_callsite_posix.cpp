// The program's own line that made an OpenGL call, on POSIX systems: the stack as glibc's
// backtrace unwinds it, each frame's module, symbol and source line read by libdw (elfutils)
// from the modules' debug information. Only the debug mode calls it, from inside the GL call,
// and only then is libdw loaded: a program that never asks for the mode does not carry it.
#include "tarn_internal.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <dwarf.h>
#include <elfutils/libdwfl.h>
#include <execinfo.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

// libdw's calls, from the library loaded at the first error.
static struct TarnLibdw {
    decltype(&dwfl_begin) begin;
    decltype(&dwfl_report_begin) reportBegin;
    decltype(&dwfl_linux_proc_report) procReport;
    decltype(&dwfl_report_end) reportEnd;
    decltype(&dwfl_addrmodule) addrModule;
    decltype(&dwfl_module_info) moduleInfo;
    decltype(&dwfl_module_addrname) addrName;
    decltype(&dwfl_module_getsrc) getSource;
    decltype(&dwfl_lineinfo) lineInfo;
    decltype(&dwfl_linux_proc_find_elf) findElf;
    decltype(&dwfl_standard_find_debuginfo) findDebuginfo;
    decltype(&dwfl_module_addrdie) addrDie;
    decltype(&dwarf_getscopes) getScopes;
    decltype(&dwarf_child) child;
    decltype(&dwarf_siblingof) sibling;
    decltype(&dwarf_tag) tag;
    decltype(&dwarf_attr_integrate) attribute;
    decltype(&dwarf_formaddr) formAddress;
    decltype(&dwarf_formref_die) formDie;
    decltype(&dwarf_diename) dieName;
} tarn_libdw;

static Dwfl* tarn_dwfl = NULL;

// Loads libdw and finds its calls, once; false, with one line saying so, when it is missing.
static bool tarn_loadLibdw() {
    static int loaded = -1;
    if (loaded >= 0) {
        return loaded == 1;
    }
    loaded = 0;
    void* library = dlopen("libdw.so.1", RTLD_NOW | RTLD_LOCAL);
    if (library == NULL) {
        fprintf(stderr, "tarn: OpenGL debug mode: no libdw.so.1 (elfutils) to read the stack: "
                        "the places are \"?\"\n");
        return false;
    }
    void** calls[] = {(void**)&tarn_libdw.begin,         (void**)&tarn_libdw.reportBegin,
                      (void**)&tarn_libdw.procReport,    (void**)&tarn_libdw.reportEnd,
                      (void**)&tarn_libdw.addrModule,    (void**)&tarn_libdw.moduleInfo,
                      (void**)&tarn_libdw.addrName,      (void**)&tarn_libdw.getSource,
                      (void**)&tarn_libdw.lineInfo,      (void**)&tarn_libdw.findElf,
                      (void**)&tarn_libdw.findDebuginfo, (void**)&tarn_libdw.addrDie,
                      (void**)&tarn_libdw.getScopes,     (void**)&tarn_libdw.child,
                      (void**)&tarn_libdw.sibling,       (void**)&tarn_libdw.tag,
                      (void**)&tarn_libdw.attribute,     (void**)&tarn_libdw.formAddress,
                      (void**)&tarn_libdw.formDie,       (void**)&tarn_libdw.dieName};
    const char* names[] = {"dwfl_begin",
                           "dwfl_report_begin",
                           "dwfl_linux_proc_report",
                           "dwfl_report_end",
                           "dwfl_addrmodule",
                           "dwfl_module_info",
                           "dwfl_module_addrname",
                           "dwfl_module_getsrc",
                           "dwfl_lineinfo",
                           "dwfl_linux_proc_find_elf",
                           "dwfl_standard_find_debuginfo",
                           "dwfl_module_addrdie",
                           "dwarf_getscopes",
                           "dwarf_child",
                           "dwarf_siblingof",
                           "dwarf_tag",
                           "dwarf_attr_integrate",
                           "dwarf_formaddr",
                           "dwarf_formref_die",
                           "dwarf_diename"};
    for (size_t i = 0; i < sizeof calls / sizeof calls[0]; i++) {
        *calls[i] = dlsym(library, names[i]);
        if (*calls[i] == NULL) {
            fprintf(stderr, "tarn: OpenGL debug mode: libdw.so.1 has no %s: the places are \"?\"\n",
                    names[i]);
            return false;
        }
    }
    loaded = 1;
    return true;
}

// Tells libdw the modules the process has mapped now (from /proc/self/maps); false on failure.
static bool tarn_reportModules() {
    if (tarn_dwfl == NULL) {
        static char* debuginfoPath = NULL;
        static Dwfl_Callbacks callbacks;
        callbacks.find_elf = tarn_libdw.findElf;
        callbacks.find_debuginfo = tarn_libdw.findDebuginfo;
        callbacks.debuginfo_path = &debuginfoPath;
        tarn_dwfl = tarn_libdw.begin(&callbacks);
        if (tarn_dwfl == NULL) {
            return false;
        }
    }
    tarn_libdw.reportBegin(tarn_dwfl);
    int failed = tarn_libdw.procReport(tarn_dwfl, getpid());
    tarn_libdw.reportEnd(tarn_dwfl, NULL, NULL);
    return failed == 0;
}

// The module holding the address, the modules told afresh once when none does (a library
// loaded since).
static Dwfl_Module* tarn_moduleAt(Dwarf_Addr address, bool* reported) {
    Dwfl_Module* module = tarn_libdw.addrModule(tarn_dwfl, address);
    if (module == NULL && !*reported) {
        *reported = true;
        if (tarn_reportModules()) {
            module = tarn_libdw.addrModule(tarn_dwfl, address);
        }
    }
    return module;
}

// Tells whether the text starts with the prefix.
static bool tarn_startsWith(const char* text, const char* prefix) {
    return strncmp(text, prefix, strlen(prefix)) == 0;
}

// Tells whether a module's file is an OpenGL library or driver: its frames are the GL call's.
static bool tarn_isGlModule(const char* base) {
    return tarn_startsWith(base, "libGL") || tarn_startsWith(base, "libOpenGL") ||
           tarn_startsWith(base, "libEGL") || tarn_startsWith(base, "libgallium") ||
           strstr(base, "_dri.so") != NULL;
}

// Tells whether a module's file is not the program's own: the system's libraries, tarn's, or
// those of GL, GLU, GLUT, GLEW and SDL wherever they were installed (sdl12-compat in a folder
// of its own, say).
static bool tarn_isLibraryModule(const char* path) {
    static const char* const systemFolders[] = {"/lib/", "/lib64/", "/usr/lib/", "/usr/lib64/",
                                                "/usr/local/lib/"};
    for (const char* folder : systemFolders) {
        if (tarn_startsWith(path, folder)) {
            return true;
        }
    }
    if (path[0] != '/') {
        return true; // the vDSO and other mappings without a file
    }
    const char* slash = strrchr(path, '/');
    const char* base = slash != NULL ? slash + 1 : path;
    static const char* const libraries[] = {"libtarn",  "libGLU",  "libglut",   "libGLEW", "libSDL",
                                            "ld-linux", "libc.so", "libstdc++", "libgcc_s"};
    for (const char* library : libraries) {
        if (tarn_startsWith(base, library)) {
            return true;
        }
    }
    return tarn_isGlModule(base);
}

// Tells whether the symbol is one of tarn's own functions (tarnX, tarn_x), mangled or not.
static bool tarn_isTarnSymbol(const char* symbol) {
    if (symbol == NULL) {
        return false;
    }
    int status = 0;
    char* plain = abi::__cxa_demangle(symbol, NULL, NULL, &status);
    bool tarns = tarn_startsWith(status == 0 && plain != NULL ? plain : symbol, "tarn");
    free(plain);
    return tarns;
}

// Writes a GL library's symbol as the GL call it stands for: Mesa's entry point
// _mesa_TexParameteri is glTexParameteri (its own helpers, _mesa_error, are lower case).
static void tarn_noteGlSymbol(const char* symbol, TarnCallSite* site) {
    if (symbol == NULL) {
        return;
    }
    if (tarn_startsWith(symbol, "_mesa_") && symbol[6] >= 'A' && symbol[6] <= 'Z') {
        snprintf(site->call, sizeof site->call, "gl%s", symbol + 6);
    } else if (tarn_startsWith(symbol, "gl")) {
        snprintf(site->call, sizeof site->call, "%s", symbol);
    }
}

// Names the function that the call site among the scope's children returning to returnPc
// called (DW_TAG_call_site, DWARF 5, or GCC's older DW_TAG_GNU_call_site); false when none is
// there or the call was through a pointer (GLEW's entry points).
static bool tarn_findCalledFunction(Dwarf_Die* scope, Dwarf_Addr returnPc, TarnCallSite* site) {
    Dwarf_Die child;
    if (tarn_libdw.child(scope, &child) != 0) {
        return false;
    }
    do {
        int tag = tarn_libdw.tag(&child);
        if (tag != DW_TAG_call_site && tag != DW_TAG_GNU_call_site) {
            continue;
        }
        Dwarf_Attribute memory;
        Dwarf_Attribute* at = tarn_libdw.attribute(&child, DW_AT_call_return_pc, &memory);
        if (at == NULL) {
            at = tarn_libdw.attribute(&child, DW_AT_low_pc, &memory);
        }
        Dwarf_Addr pc = 0;
        if (at == NULL || tarn_libdw.formAddress(at, &pc) != 0 || pc != returnPc) {
            continue;
        }
        at = tarn_libdw.attribute(&child, DW_AT_call_origin, &memory);
        if (at == NULL) {
            at = tarn_libdw.attribute(&child, DW_AT_abstract_origin, &memory);
        }
        Dwarf_Die origin;
        const char* name = NULL;
        if (at != NULL && tarn_libdw.formDie(at, &origin) != NULL) {
            name = tarn_libdw.dieName(&origin);
        }
        if (name != NULL && tarn_startsWith(name, "gl")) {
            snprintf(site->call, sizeof site->call, "%s", name);
            return true;
        }
        return false;
    } while (tarn_libdw.sibling(&child, &child) == 0);
    return false;
}

// Names the GL function the program called at the address from its debug information, where
// the call was direct.
static void tarn_noteCalledFunction(Dwfl_Module* module, Dwarf_Addr address, TarnCallSite* site) {
    Dwarf_Addr bias = 0;
    Dwarf_Die* unit = tarn_libdw.addrDie(module, address, &bias);
    Dwarf_Die* scopes = NULL;
    int count = unit != NULL ? tarn_libdw.getScopes(unit, address - bias, &scopes) : 0;
    for (int i = 0; i < count; i++) {
        if (tarn_findCalledFunction(&scopes[i], address + 1 - bias, site)) {
            break;
        }
    }
    free(scopes);
}

void tarn_platformFindCallSite(TarnCallSite* site) {
    snprintf(site->file, sizeof site->file, "?");
    site->line = 0;
    site->call[0] = '\0';
    site->address = 0;
    if (!tarn_loadLibdw() || (tarn_dwfl == NULL && !tarn_reportModules())) {
        return;
    }
    void* frames[128];
    int count = backtrace(frames, 128);
    bool reported = false;
    bool pastGl = false; // the frames before the first library's are tarn's report itself
    for (int i = 1; i < count; i++) {
        // A return address: the call is the instruction before it.
        Dwarf_Addr address = (Dwarf_Addr)(uintptr_t)frames[i] - 1;
        Dwfl_Module* module = tarn_moduleAt(address, &reported);
        const char* path = NULL;
        if (module != NULL) {
            path = tarn_libdw.moduleInfo(module, NULL, NULL, NULL, NULL, NULL, NULL, NULL);
        }
        const char* symbol = module != NULL ? tarn_libdw.addrName(module, address) : NULL;
        if (path == NULL || tarn_isLibraryModule(path)) {
            const char* slash = path != NULL ? strrchr(path, '/') : NULL;
            if (path != NULL && tarn_isGlModule(slash != NULL ? slash + 1 : path)) {
                pastGl = true;
                tarn_noteGlSymbol(symbol, site);
            }
            continue;
        }
        if (!pastGl || tarn_isTarnSymbol(symbol)) {
            continue;
        }
        site->address = (uintptr_t)address;
        Dwfl_Line* line = tarn_libdw.getSource(module, address);
        int number = 0;
        const char* file =
            line != NULL ? tarn_libdw.lineInfo(line, NULL, &number, NULL, NULL, NULL) : NULL;
        if (file != NULL && number > 0) {
            snprintf(site->file, sizeof site->file, "%s", file);
            site->line = number;
            tarn_noteCalledFunction(module, address, site);
        } else {
            // No debug information: the module and the address in it, for addr2line.
            Dwarf_Addr start = 0;
            tarn_libdw.moduleInfo(module, NULL, &start, NULL, NULL, NULL, NULL, NULL);
            const char* slash = strrchr(path, '/');
            snprintf(site->file, sizeof site->file, "%s+0x%llx", slash != NULL ? slash + 1 : path,
                     (unsigned long long)(address - start));
        }
        return;
    }
}
