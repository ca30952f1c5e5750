// scripts/gallery.sh still runs, and each picture it writes is the program's own frame at its
// window's size: the probe's frame at the same number, pixel for pixel within a small
// tolerance. The committed pictures in docs/gallery/ are checked the same way, so that they
// follow the programs; a program without them (one's own, added with its line) is named with
// the command that draws them. The programs, their frames and which of them move come from the
// program table.
#include "program_table.h"
#include "frame_compare.h"
#include "xvfb_test.h"

#include <algorithm>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <unistd.h>

namespace {

// Runs a shell command line (shellOptions) for this build tree's pictures.
ProgramRun runInBuild(const std::string& command, const std::string& folder, double timeout) {
    ProgramOptions options = shellOptions(command, folder);
    options.env.push_back({"TARN_BUILD_DIR", TARN_BUILD_DIR});
    return runProgram(options, "", timeout);
}

struct GalleryEntry {
    std::string name;
    long frame;
};

// Reads a picture file through ImageMagick into a frame; the converted copy goes into folder,
// never beside the picture (the committed pictures live in the source tree).
bool loadPicture(const std::string& path, const std::string& folder, Frame* frame) {
    static int count = 0;
    std::string ppm = folder + "/picture-" + std::to_string(count++) + ".ppm";
    ProgramRun run = runInBuild("convert '" + path + "' -strip '" + ppm + "'", folder, 30);
    return run.exitCode == 0 && loadFrame(ppm, frame);
}

// The number of frames in an animated picture, from ImageMagick's identify.
long pictureFrames(const std::string& path, const std::string& folder) {
    ProgramRun run = runInBuild("identify '" + path + "' | wc -l", folder, 30);
    return run.exitCode == 0 ? std::stol(run.out) : -1;
}

// True when the file exists.
bool hasFile(const std::string& path) {
    return access(path.c_str(), F_OK) == 0;
}

} // namespace

class Gallery : public XvfbTest {
  protected:
    // Checks a still against the probe's frame of the program at the same number.
    void expectProgramFrame(const std::string& picture, const GalleryEntry& entry) {
        SCOPED_TRACE(picture);
        Frame still;
        ASSERT_TRUE(loadPicture(picture, folder, &still));
        auto found = frames.find(entry.name);
        if (found == frames.end()) {
            ProgramRun run = runWithProbe(entry.name, std::to_string(entry.frame), entry.frame);
            ASSERT_EQ(run.exitCode, 0) << run.err;
            ASSERT_TRUE(loadProbeFrame(run.dir, entry.frame, &frames[entry.name]));
            found = frames.find(entry.name);
        }
        const Frame& frame = found->second;
        const TarnProgramInfo& program = programNamed(entry.name);
        if (program.width > 0) {
            EXPECT_EQ(frame.width, program.width) << "the window's width";
            EXPECT_EQ(frame.height, program.height) << "the window's height";
        }
        ASSERT_EQ(still.width, frame.width);
        ASSERT_EQ(still.height, frame.height);
        // At most one pixel in a thousand off by more than 3 (a renderer's rounding).
        EXPECT_LE(differentPixels(still, frame, 3), long(frame.width) * frame.height / 1000)
            << "the picture is not frame " << entry.frame << " of " << entry.name;
    }

    std::string folder = makeTempFolder("tarn-gallery");
    std::map<std::string, Frame> frames;
};

TEST_F(Gallery, EveryPictureIsTheProgramsFrameAndTheMovingOnesAreAnimated) {
    ASSERT_FALSE(folder.empty());
    std::string script = std::string(TARN_SOURCE_DIR) + "/scripts/gallery.sh";
    ProgramRun list = runInBuild("'" + script + "' --frames", folder, 30);
    ASSERT_EQ(list.exitCode, 0) << list.err;
    std::vector<GalleryEntry> entries;
    std::istringstream lines(list.out);
    GalleryEntry entry;
    while (lines >> entry.name >> entry.frame) {
        entries.push_back(entry);
    }
    const size_t programs = sizeof tarnPrograms / sizeof tarnPrograms[0];
    ASSERT_EQ(entries.size(), programs) << list.out;
    for (size_t i = 0; i < programs; i++) {
        EXPECT_EQ(entries[i].name, tarnPrograms[i].name);
        EXPECT_EQ(entries[i].frame, tarnPrograms[i].stillFrame) << entries[i].name;
    }

    ProgramRun run = runInBuild("'" + script + "' --out '" + folder + "'", folder, 240);
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    const std::string committed = std::string(TARN_SOURCE_DIR) + "/docs/gallery/";
    for (const GalleryEntry& e : entries) {
        expectProgramFrame(folder + "/" + e.name + ".png", e);
        if (hasFile(committed + e.name + ".png")) {
            expectProgramFrame(committed + e.name + ".png", e);
        } else {
            std::cout << "docs/gallery/" << e.name << ".png is not there (a program without a "
                      << "picture in the README): scripts/gallery.sh " << e.name << " draws it\n";
        }
    }
    for (const TarnProgramInfo& program : tarnPrograms) {
        if (program.animationCount == 0) {
            continue;
        }
        SCOPED_TRACE(program.name);
        // At least 20 of its frames, or all of them when it has fewer.
        long least = std::min(20, program.animationCount);
        EXPECT_GE(pictureFrames(folder + "/" + program.name + ".gif", folder), least);
        std::string gif = committed + program.name + ".gif";
        if (hasFile(gif)) {
            EXPECT_GE(pictureFrames(gif, folder), least);
        } else {
            // The still and the animation are drawn together.
            EXPECT_FALSE(hasFile(committed + program.name + ".png"))
                << "docs/gallery/" << program.name << ".png has no .gif beside it: "
                << "scripts/gallery.sh " << program.name << " draws both";
        }
    }
}
