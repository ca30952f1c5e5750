// The program's frame that made an OpenGL call, on Windows: the stack as
// RtlCaptureStackBackTrace unwinds it, each frame's module found by its address. Windows'
// DbgHelp reads PDB files, never the DWARF a mingw build carries, so the place is the module
// and the address in it as addr2line takes it ("NAME.exe@0x140001a2b"; x86_64-w64-mingw32-
// addr2line -e NAME.exe gives the line when the build has debug information). Under wine the
// driver's report comes through a callback from wine's Unix side, whose frames end the unwinding
// before the program's: the place is "?" there.
#include "tarn_internal.h"

#include <ctype.h>
#include <stdio.h>
#include <string.h>
#include <windows.h>

// The base name of a module's file, in lower case.
static void tarn_moduleName(HMODULE module, char* name, size_t size) {
    char path[MAX_PATH];
    DWORD length = GetModuleFileNameA(module, path, sizeof path);
    path[length < sizeof path ? length : sizeof path - 1] = '\0';
    const char* base = path;
    for (const char* at = path; *at != '\0'; at++) {
        if (*at == '\\' || *at == '/') {
            base = at + 1;
        }
    }
    snprintf(name, size, "%s", base);
    for (char* at = name; *at != '\0'; at++) {
        *at = (char)tolower((unsigned char)*at);
    }
}

// Tells whether a module is an OpenGL library: its frames are the GL call's.
static bool tarn_isGlModule(const char* name) {
    return strcmp(name, "opengl32.dll") == 0 || strncmp(name, "libgl", 5) == 0;
}

// Tells whether a module is not the program's own: Windows', wine's, the C and C++ runtimes',
// tarn's, and those of GL, GLU, GLEW and SDL.
static bool tarn_isLibraryModule(const char* name) {
    static const char* const prefixes[] = {
        "ntdll",    "kernel",   "user32",    "gdi32",         "win32u", "msvcrt",
        "ucrtbase", "libgcc",   "libstdc++", "libwinpthread", "sdl",    "glew",
        "glu32",    "opengl32", "tarn",      "winex11",       "libtarn"};
    for (const char* prefix : prefixes) {
        if (strncmp(name, prefix, strlen(prefix)) == 0) {
            return true;
        }
    }
    return false;
}

// The address a module's image was linked for, which addr2line reads addresses against.
static ULONG_PTR tarn_linkedBase(HMODULE module) {
    const IMAGE_DOS_HEADER* dos = (const IMAGE_DOS_HEADER*)module;
    const IMAGE_NT_HEADERS* nt = (const IMAGE_NT_HEADERS*)((const char*)module + dos->e_lfanew);
    return (ULONG_PTR)nt->OptionalHeader.ImageBase;
}

void tarn_platformFindCallSite(TarnCallSite* site) {
    snprintf(site->file, sizeof site->file, "?");
    site->line = 0;
    site->call[0] = '\0';
    site->address = 0;
    void* frames[62];
    USHORT count = RtlCaptureStackBackTrace(1, 62, frames, NULL);
    bool pastGl = false; // the frames before the first library's are tarn's report itself
    for (USHORT i = 0; i < count && frames[i] != NULL; i++) {
        HMODULE module = NULL;
        if (!GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                                    GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                                (LPCSTR)frames[i], &module)) {
            continue;
        }
        char name[MAX_PATH];
        tarn_moduleName(module, name, sizeof name);
        if (tarn_isLibraryModule(name)) {
            pastGl = pastGl || tarn_isGlModule(name);
            continue;
        }
        if (!pastGl) {
            continue;
        }
        // A return address: the call is the instruction before it.
        ULONG_PTR address = (ULONG_PTR)frames[i] - 1;
        site->address = (uintptr_t)address;
        snprintf(site->file, sizeof site->file, "%s@0x%llx", name,
                 (unsigned long long)(address - (ULONG_PTR)module + tarn_linkedBase(module)));
        return;
    }
}
