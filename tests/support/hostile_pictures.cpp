// The table of tests/fixtures/hostile and what the tests do with its files.
#include "hostile_pictures.h"

#include <fstream>

const std::vector<HostilePicture>& hostilePictures() {
    static const std::vector<HostilePicture> table = {
        // TABLE
    };
    return table;
}

std::string hostilePicturePath(const HostilePicture& picture) {
    return std::string(TARN_HOSTILE_DIR) + "/" + picture.file;
}

std::string hostilePictureName(const HostilePicture& picture) {
    std::string name = picture.file;
    for (char& c : name) {
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!plain) {
            c = '_';
        }
    }
    return name;
}

bool copyHostilePicture(const HostilePicture& picture, const std::string& path) {
    std::ifstream in(hostilePicturePath(picture), std::ios::binary);
    std::ofstream out(path, std::ios::binary);
    if (!in || !out) {
        return false;
    }
    out << in.rdbuf();
    return out.good();
}

std::string refusalPrefix(const std::string& name, const HostilePicture& picture) {
    return name + " is a " + picture.kind + " picture; tarn decodes ";
}
