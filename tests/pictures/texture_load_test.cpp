// tarnLoadTexture: the OpenGL state it leaves, read back with glGet* by a program on tarn in a
// real context: wrap mode from the magnification filter alone, both filters, mipmap levels for
// exactly the four mipmap filters, the texture bound, 2D texturing off, unpacking as it was,
// 24-bit pictures stored with alpha 1 and texel for texel; no image: 0 and no state touched.
#include "picture_fixtures.h"
#include "xvfb_test.h"

#include <GL/gl.h>

#include <map>
#include <sstream>

namespace {

typedef std::map<std::string, std::string> State;

struct TextureRun {
    ProgramRun run;
    State state;
};

class TextureLoad : public XvfbFolderTest {
  protected:
    // Writes the fixture and runs the texture probe on it with the filters and options.
    TextureRun load(const std::string& fixtureName, GLint minFilter, GLint magFilter,
                    std::vector<std::string> options = {}) {
        const PictureFixture& fixture = pictureFixture(fixtureName);
        std::string path = folder + "/" + fixtureFileName(fixture);
        EXPECT_TRUE(writeFixture(fixture, path));
        ProgramOptions program = testProgramOptions("texture_probe");
        program.args = {path, std::to_string(minFilter), std::to_string(magFilter)};
        program.args.insert(program.args.end(), options.begin(), options.end());
        TextureRun result;
        result.run = runProgram(program, server.display, 60);
        std::istringstream lines(result.run.out);
        std::string key, value;
        while (lines >> key >> value) {
            result.state[key] = value;
        }
        return result;
    }
};

int number(const State& state, const std::string& key) {
    auto found = state.find(key);
    return found == state.end() ? -999 : atoi(found->second.c_str());
}

struct FilterCase {
    const char* name;
    GLint minFilter, magFilter;
    GLint wrap;
    bool mipmaps;
};

void PrintTo(const FilterCase& c, std::ostream* os) {
    *os << c.name;
}

class TextureFilters : public TextureLoad, public ::testing::WithParamInterface<FilterCase> {};

} // namespace

TEST_P(TextureFilters, WrapFollowsTheMagnificationFilterAndMipmapsTheMinification) {
    const FilterCase& c = GetParam();
    TextureRun result = load("png_rgb_7x5", c.minFilter, c.magFilter);
    ASSERT_EQ(result.run.exitCode, 0) << result.run.err;
    const State& s = result.state;
    ASSERT_GT(number(s, "result"), 0) << result.run.out;
    EXPECT_EQ(number(s, "error"), 0);
    EXPECT_EQ(number(s, "wrap_s"), c.wrap);
    EXPECT_EQ(number(s, "wrap_t"), c.wrap);
    EXPECT_EQ(number(s, "mag"), c.magFilter);
    EXPECT_EQ(number(s, "min"), c.minFilter);
    // 7 x 5 texels: levels of width 7, 3 and 1 when mipmaps were built, level 0 alone otherwise.
    EXPECT_EQ(number(s, "level0_width"), 7);
    EXPECT_EQ(number(s, "level1_width"), c.mipmaps ? 3 : 0);
    EXPECT_EQ(number(s, "level2_width"), c.mipmaps ? 1 : 0);
    EXPECT_EQ(number(s, "level3_width"), 0);
    // Left bound and disabled; unpacking and the environment back at their defaults.
    EXPECT_EQ(number(s, "after.bound"), number(s, "result"));
    EXPECT_EQ(number(s, "after.enabled"), 0);
    EXPECT_EQ(number(s, "after.unpack_alignment"), 4);
    EXPECT_EQ(number(s, "after.env_mode"), GL_MODULATE);
}

INSTANTIATE_TEST_SUITE_P(
    Filters, TextureFilters,
    ::testing::Values(FilterCase{"linear_mipmap_linear_linear", GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR,
                                 GL_REPEAT, true},
                      FilterCase{"nearest_nearest", GL_NEAREST, GL_NEAREST, GL_CLAMP, false},
                      FilterCase{"nearest_mipmap_nearest_nearest", GL_NEAREST_MIPMAP_NEAREST,
                                 GL_NEAREST, GL_CLAMP, true},
                      FilterCase{"linear_mipmap_nearest_nearest", GL_LINEAR_MIPMAP_NEAREST,
                                 GL_NEAREST, GL_CLAMP, true},
                      FilterCase{"nearest_mipmap_linear_linear", GL_NEAREST_MIPMAP_LINEAR,
                                 GL_LINEAR, GL_REPEAT, true},
                      FilterCase{"linear_linear", GL_LINEAR, GL_LINEAR, GL_REPEAT, false},
                      FilterCase{"linear_nearest", GL_LINEAR, GL_NEAREST, GL_CLAMP, false},
                      FilterCase{"nearest_linear", GL_NEAREST, GL_LINEAR, GL_REPEAT, false}),
    [](const ::testing::TestParamInfo<FilterCase>& info) { return std::string(info.param.name); });

// Every texel of 24- and 32-bit pictures of odd width arrives as decoded; 24-bit ones with
// alpha 255, since the texture is stored as RGBA.
TEST_F(TextureLoad, StoresEveryTexelAndGivesTwentyFourBitPicturesAlphaOne) {
    for (const char* fixtureName : {"png_rgb_7x5", "bmp_rgb_7x5", "png_rgba_5x3", "tga_rgb_7x5"}) {
        SCOPED_TRACE(fixtureName);
        const PictureFixture& fixture = pictureFixture(fixtureName);
        TextureRun result = load(fixtureName, GL_NEAREST, GL_NEAREST);
        ASSERT_EQ(result.run.exitCode, 0) << result.run.err;
        EXPECT_EQ(number(result.state, "level0_internal"), GL_RGBA);
        EXPECT_EQ(number(result.state, "level0_alpha_bits"), 8);

        std::vector<unsigned char> pixels = fixturePixels(fixture);
        std::string expected;
        char hex[3];
        for (size_t i = 0; i < (size_t)fixture.width * fixture.height; i++) {
            for (int c = 0; c < 4; c++) {
                int value = c < fixture.channels ? pixels[i * fixture.channels + c] : 255;
                snprintf(hex, sizeof hex, "%02x", value);
                expected += hex;
            }
        }
        EXPECT_EQ(result.state["texels"], expected);
    }
}

// Texturing on before the call ends off; a caller's own unpack alignment is kept.
TEST_F(TextureLoad, LeavesTexturingOffAndTheCallersUnpackAlignment) {
    TextureRun result = load("png_rgb_7x5", GL_LINEAR, GL_LINEAR, {"enable", "align2"});
    ASSERT_EQ(result.run.exitCode, 0) << result.run.err;
    EXPECT_EQ(number(result.state, "before.enabled"), 1);
    EXPECT_EQ(number(result.state, "after.enabled"), 0);
    EXPECT_EQ(number(result.state, "before.unpack_alignment"), 2);
    EXPECT_EQ(number(result.state, "after.unpack_alignment"), 2);
    EXPECT_EQ(number(result.state, "error"), 0);
}

// Without glGenerateMipmapEXT the core entry point builds the levels; without either, level 0
// stands alone and is sampled with the matching non-mipmap filter, so the texture stays complete.
TEST_F(TextureLoad, BuildsMipmapsWithoutTheExtensionEntryPointAndNeverCallsAMissingOne) {
    TextureRun core = load("png_rgb_7x5", GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, {"no_ext"});
    ASSERT_EQ(core.run.exitCode, 0) << core.run.err;
    EXPECT_EQ(number(core.state, "min"), GL_LINEAR_MIPMAP_LINEAR);
    EXPECT_EQ(number(core.state, "level1_width"), 3);

    for (auto filters : {std::make_pair(GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR),
                         std::make_pair(GL_NEAREST_MIPMAP_LINEAR, GL_NEAREST),
                         std::make_pair(GL_NEAREST_MIPMAP_NEAREST, GL_LINEAR),
                         std::make_pair(GL_LINEAR_MIPMAP_NEAREST, GL_NEAREST)}) {
        SCOPED_TRACE(filters.first);
        TextureRun none = load("png_rgb_7x5", filters.first, filters.second, {"no_mipmap_entry"});
        ASSERT_EQ(none.run.exitCode, 0) << none.run.err;
        ASSERT_GT(number(none.state, "result"), 0);
        bool nearest =
            filters.first == GL_NEAREST_MIPMAP_NEAREST || filters.first == GL_NEAREST_MIPMAP_LINEAR;
        EXPECT_EQ(number(none.state, "min"), nearest ? GL_NEAREST : GL_LINEAR);
        EXPECT_EQ(number(none.state, "mag"), filters.second);
        EXPECT_EQ(number(none.state, "level1_width"), 0);
        EXPECT_EQ(number(none.state, "error"), 0);
    }
}

// An 8-bit picture gives no image: 0, no name generated, nothing printed, no state changed.
TEST_F(TextureLoad, NoImageReturnsZeroAndTouchesNoState) {
    for (const char* fixtureName : {"palette_png_4x4", "grey_png_4x4"}) {
        SCOPED_TRACE(fixtureName);
        TextureRun result = load(fixtureName, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, {"enable"});
        ASSERT_EQ(result.run.exitCode, 0) << result.run.err;
        const State& s = result.state;
        EXPECT_EQ(number(s, "result"), 0);
        EXPECT_EQ(number(s, "next"), 1) << "a texture name was used up";
        for (const char* key : {"enabled", "bound", "unpack_alignment", "env_mode"}) {
            EXPECT_EQ(number(s, std::string("after.") + key),
                      number(s, std::string("before.") + key))
                << key;
        }
        EXPECT_EQ(number(s, "error"), 0);
        // The probe's own lines only: the loader printed nothing.
        EXPECT_EQ(result.run.out.find("texels"), std::string::npos);
        EXPECT_EQ(s.size(), 11u) << result.run.out;
    }
}

// A missing file, and a null file name: the error on one line, status 1, and the call never
// returns.
TEST_F(TextureLoad, MissingFileEndsWithOneLineAndStatusOne) {
    std::string absent = folder + "/absent.jpeg";
    for (const std::string& file : {absent, std::string("--no-file")}) {
        SCOPED_TRACE(file);
        ProgramOptions program = testProgramOptions("texture_probe");
        program.args = {file, std::to_string(GL_LINEAR_MIPMAP_LINEAR), std::to_string(GL_LINEAR)};
        ProgramRun run = runProgram(program, server.display, 60);
        EXPECT_EQ(run.exitCode, 1) << run.err;
        // The probe's "before" lines, then the loader's one line; no "after" line.
        std::string out = run.out;
        size_t last = out.rfind("before.env_mode");
        ASSERT_NE(last, std::string::npos) << out;
        std::string tail = out.substr(out.find('\n', last) + 1);
        EXPECT_EQ(tail, file == absent ? "Couldn't open " + absent + "\n"
                                       : "Couldn't open (no file name)\n");
        EXPECT_EQ(out.find("after."), std::string::npos) << out;
    }
}

namespace {

// A value that is no filter for its argument: the call ends with one line naming it and status
// 1 before it touches anything. The picture is missing, so a check that came after the image
// was loaded (or any GL call) would end with the loader's line instead.
struct NoFilterCase {
    const char* name;
    GLint minFilter, magFilter;
    const char* line;
};

void PrintTo(const NoFilterCase& c, std::ostream* os) {
    *os << c.name;
}

class TextureNoFilter : public TextureLoad, public ::testing::WithParamInterface<NoFilterCase> {};

} // namespace

TEST_P(TextureNoFilter, EndsWithOneLineNamingTheValueBeforeAnyState) {
    const NoFilterCase& c = GetParam();
    ProgramOptions program = testProgramOptions("texture_probe");
    program.args = {folder + "/absent.png", std::to_string(c.minFilter),
                    std::to_string(c.magFilter), "no_box"};
    ProgramRun run = runProgram(program, server.display, 60);
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_EQ(run.err, std::string("tarnLoadTexture: ") + c.line + "\n");
    // The probe's "before" lines alone: the call never returned, and printed nothing itself.
    EXPECT_EQ(run.out.find("after."), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("Couldn't open"), std::string::npos) << run.out;
}

INSTANTIATE_TEST_SUITE_P(
    Values, TextureNoFilter,
    ::testing::Values(
        NoFilterCase{"min_repeat", GL_REPEAT, GL_LINEAR,
                     "minFilter 10497 (0x2901) is not a minification filter: GL_NEAREST, GL_LINEAR "
                     "or one of the four GL_*_MIPMAP_* filters"},
        NoFilterCase{"min_zero", 0, GL_LINEAR,
                     "minFilter 0 (0x0) is not a minification filter: GL_NEAREST, GL_LINEAR or one "
                     "of the four GL_*_MIPMAP_* filters"},
        NoFilterCase{"min_minus_one", -1, GL_NEAREST,
                     "minFilter -1 (0xFFFFFFFF) is not a minification filter: GL_NEAREST, "
                     "GL_LINEAR or one of the four GL_*_MIPMAP_* filters"},
        NoFilterCase{"mag_mipmap", GL_LINEAR, GL_LINEAR_MIPMAP_LINEAR,
                     "magFilter 9987 (0x2703) is not a magnification filter: GL_NEAREST or "
                     "GL_LINEAR"},
        NoFilterCase{"mag_repeat", GL_NEAREST_MIPMAP_NEAREST, GL_REPEAT,
                     "magFilter 10497 (0x2901) is not a magnification filter: GL_NEAREST or "
                     "GL_LINEAR"}),
    [](const ::testing::TestParamInfo<NoFilterCase>& info) {
        return std::string(info.param.name);
    });
