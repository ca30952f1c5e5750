// The table of tests/pictures/hostile and what the tests do with its files.
#include "hostile_pictures.h"

#include <fstream>

const std::vector<HostilePicture>& hostilePictures() {
    // Built on the first call and kept until the program ends, so references to its entries stay
    // valid.
    static const std::vector<HostilePicture> table = {
        {"gif1.gif", "GIF"}, {"gif2.gif", "GIF"}, {"gif3.gif", "GIF"}, {"gif4.gif", "GIF"},
        {"gif5.gif", "GIF"}, {"lbm1.lbm", "LBM"}, {"lbm2.lbm", "LBM"}, {"lbm3.lbm", "LBM"},
        {"lbm4.lbm", "LBM"}, {"pcx1.pcx", "PCX"}, {"pcx2.pcx", "PCX"}, {"pcx3.pcx", "PCX"},
        {"pcx4.pcx", "PCX"}, {"xcf1.xcf", "XCF"}, {"xcf2.xcf", "XCF"}, {"xcf3.xcf", "XCF"},
        {"xpm1.xpm", "XPM"}, {"xpm2.xpm", "XPM"}, {"xpm3.xpm", "XPM"}, {"xpm4.xpm", "XPM"},
        {"xpm5.xpm", "XPM"},
    };
    return table;
}

// GoogleTest finds this overload through the argument's type, so it has to stay in the namespace
// of HostilePicture.
void PrintTo(const HostilePicture& picture, std::ostream* os) {
    *os << picture.file;
}

std::string hostilePicturePath(const HostilePicture& picture) {
    return std::string(TARN_HOSTILE_DIR) + "/" + picture.file;
}

std::string hostilePictureName(const HostilePicture& picture) {
    std::string name = picture.file;
    // GoogleTest takes only letters, digits and underscores in the names of parameterised tests:
    // "gif1.gif" becomes "gif1_gif". File names that differ only in other characters would end up
    // with the same test name.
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
    // Both streams are opened before this check, so a missing source can still leave an empty file
    // at path.
    if (!in || !out) {
        return false;
    }
    // Inserting a buffer that yields no characters sets the stream's fail bit, so an empty source
    // file also counts as a failed copy.
    out << in.rdbuf();
    return out.good();
}

std::string refusalPrefix(const std::string& name, const HostilePicture& picture) {
    // "an" where the kind's name is said with a vowel first (an LBM, an XCF, an XPM).
    std::string kind = picture.kind;
    // The comparison with 0 asks for L or X as the first letter: "XPM" gives " is an XPM", "PCX"
    // gives " is a PCX".
    const char* article = kind.find_first_of("LX") == 0 ? " is an " : " is a ";
    return name + article + kind + " picture; tarn decodes ";
}
