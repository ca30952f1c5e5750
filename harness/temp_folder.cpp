// Temporary folders, removed at the latest when the process ends.
#include "temp_folder.h"

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

// Creates uniquely named folders, records each in one process-wide list and deletes what is left
// of them from an exit handler.
static std::vector<std::string>& madeFolders() {
    static std::vector<std::string> folders;
    return folders;
}

static void removeMadeFolders() {
    for (const std::string& folder : madeFolders()) {
        removeFolder(folder);
    }
}

std::string makeTempFolder(const std::string& prefix) {
    const char* base = getenv("TMPDIR");
    std::string pattern = std::string(base != nullptr ? base : "/tmp") + "/" + prefix + "-XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (mkdtemp(buffer.data()) == nullptr) {
        return std::string();
    }
    // The list never shrinks, so it is empty only before the first success and the handler is
    // registered once. This call also constructs the list before atexit, and exit work runs in
    // reverse order, so the handler still finds it alive.
    if (madeFolders().empty()) {
        atexit(removeMadeFolders);
    }
    madeFolders().push_back(buffer.data());
    return buffer.data();
}

void removeFolder(const std::string& folder) {
    if (!folder.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
}
