// The hostile picture files kept in tests/pictures/hostile: small files made by fuzzing
// SDL_image's readers, each beginning as a picture of a kind tarn does not decode, that crash or
// hang a build of the library (the folder's README says which file did what to which build).
#ifndef TARN_TEST_HOSTILE_PICTURES_H
#define TARN_TEST_HOSTILE_PICTURES_H

#include <ostream>
#include <string>
#include <vector>

struct HostilePicture {
    const char* file; // in tests/pictures/hostile
    const char* kind; // the kind tarn names it by: "GIF", "LBM", "PCX", "XCF", "XPM", ...
};

// Names the file in GoogleTest's messages.
void PrintTo(const HostilePicture& picture, std::ostream* os);
// The table of the folder's files.
const std::vector<HostilePicture>& hostilePictures();
// The file's path in the source tree.
std::string hostilePicturePath(const HostilePicture& picture);
// A test name made of the file's name: letters, digits and underscores.
std::string hostilePictureName(const HostilePicture& picture);
// Copies the file to path; false when that fails.
bool copyHostilePicture(const HostilePicture& picture, const std::string& path);
// The line tarn begins its refusal with: "NAME is a KIND picture; tarn decodes ".
std::string refusalPrefix(const std::string& name, const HostilePicture& picture);

#endif
