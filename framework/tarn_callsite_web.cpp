// The call site in the browser, read from the JavaScript stack at the error: the GL call is the
// outermost frame of emscripten's GL functions (_glTexParameteri), and the program's frame the
// WebAssembly frame below it. The page has no reader of the program's debug information, so the
// place is that frame's function where the build kept the names, and its module and code
// offset ("NAME.wasm@0x1a2b"); the line stays "?".
#include "tarn_internal.h"

#include <emscripten.h>
#include <stdio.h>

// The page's side, in JavaScript (kept out of clang-format, which would break it).
// clang-format off

// Writes the program's frame into file and the GL call into call, each "" when not found.
EM_JS(void, tarn_pageCallSite, (char* file, int fileSize, char* call, int callSize), {
    // Plain string searches: a backslash would not survive the macro that carries this text.
    // The default depth (10 frames) ends above the program's frame.
    var limit = Error.stackTraceLimit;
    Error.stackTraceLimit = 100;
    var lines = String(new Error().stack).split(String.fromCharCode(10));
    Error.stackTraceLimit = limit;
    var glAt = -1, glName = "";
    for (var i = 0; i < lines.length; i++) {
        var at = lines[i].indexOf("at _gl");
        if (at >= 0) {
            glAt = i;
            glName = lines[i].substring(at + 4).split(" ")[0];
        }
    }
    var place = "";
    for (var j = glAt + 1; glAt >= 0 && j < lines.length; j++) {
        var line = lines[j].trim();
        var code = line.indexOf(":wasm-function[");
        if (line.indexOf("at ") !== 0 || code < 0) continue;
        var open = line.indexOf(" (");
        var name = open > 0 ? line.substring(3, open) : "";
        var dot = name.lastIndexOf(".wasm.");
        if (dot >= 0) name = name.substring(dot + 6);
        if (name.indexOf("tarn") === 0) continue; // tarn's own function that the program called
        var address = open > 0 ? line.substring(open + 2, line.length - 1) : line.substring(3);
        var module = address.substring(0, address.indexOf(":wasm-function["));
        module = module.substring(module.lastIndexOf("/") + 1);
        var offset = address.substring(address.lastIndexOf(":") + 1);
        place = module + "@" + offset + (name ? " (" + name + ")" : "");
        break;
    }
    stringToUTF8(place, file, fileSize);
    stringToUTF8(glName, call, callSize);
});

// clang-format on

void tarn_platformFindCallSite(TarnCallSite* site) {
    site->line = 0;
    site->address = 0;
    tarn_pageCallSite(site->file, (int)sizeof site->file, site->call, (int)sizeof site->call);
    if (site->file[0] == '\0') {
        snprintf(site->file, sizeof site->file, "?");
    }
}
