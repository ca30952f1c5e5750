// buffered_quad: indexed_quad's picture drawn from two buffer objects filled once at set-up, as
// the pixels and the program's traced OpenGL calls show; and what it does on contexts that
// offer buffer objects only as an extension, or not at all.
#include "call_trace.h"
#include "frame_compare.h"
#include "outline_probe.h"
#include "xvfb_test.h"

#include <sstream>
#include <string.h>

namespace {

const float vertexdata[12] = {-0.8f, -0.8f, 0.5f, 0.8f,  -0.8f, 0.5f,
                              0.8f,  0.8f,  0.5f, -0.8f, 0.8f,  0.5f};
const unsigned char indices[6] = {0, 1, 2, 0, 2, 3};

// The rectangle through identity matrices: 512 x 384 pixels from (64, 48) to (576, 432).
std::vector<Point2> rectangleOutline() {
    std::vector<Vec3> corners;
    for (int i = 0; i < 4; i++) {
        corners.push_back(Vec3{vertexdata[i * 3], vertexdata[i * 3 + 1], vertexdata[i * 3 + 2]});
    }
    return projectPolygon(identityMatrix(), corners, windowViewport);
}

// A white rectangle on black: the whole frame against the outline, a pixel from its edges.
void expectWhiteRectangle(const Frame& frame) {
    ASSERT_EQ(frame.width, 640);
    ASSERT_EQ(frame.height, 480);
    ExpectedColour white = [](Point2, Rgb candidates[2]) {
        candidates[0] = Rgb{255, 255, 255};
        return 1;
    };
    OutlineProbes probes;
    EXPECT_TRUE(matchesOutline(frame, rectangleOutline(), 1.0, 1, white, 0, &probes));
    EXPECT_GT(probes.inside, 190000);
    EXPECT_GT(probes.outside, 100000);
}

// Calls that hand vertex or index data to the GL, or change the buffers.
bool uploadsOrRebinds(const std::string& name) {
    static const char* const names[] = {
        "glBufferData",   "glBufferSubData", "glMapBuffer",       "glBindBuffer",
        "glGenBuffers",   "glBegin",         "glArrayElement",    "glDrawArrays",
        "glColorPointer", "glNormalPointer", "glTexCoordPointer", "glInterleavedArrays"};
    for (const char* prefix : names) {
        if (name.compare(0, strlen(prefix), prefix) == 0) {
            return true;
        }
    }
    return false;
}

// The first call of the first frame: everything before it is set-up.
size_t firstFrameCall(const CallTrace& trace) {
    for (size_t i = 0; i < trace.calls.size(); i++) {
        if (trace.calls[i].name == "glClear") {
            return i;
        }
    }
    return trace.calls.size();
}

} // namespace

class BufferedQuad : public XvfbTest {};

TEST_F(BufferedQuad, DrawsTheSamePictureAsIndexedQuad) {
    ProbedFrames buffered, indexed;
    ASSERT_TRUE(framesOf("buffered_quad", {0, 1, 30}, &buffered));
    ASSERT_TRUE(framesOf("indexed_quad", {0}, &indexed));
    const Frame& reference = indexed.frames[0];

    for (const auto& [n, frame] : buffered.frames) {
        SCOPED_TRACE("frame " + std::to_string(n));
        expectWhiteRectangle(frame);
        EXPECT_TRUE(framesAgree(frame, reference, FrameCompare::Exact, 0))
            << "differs from indexed_quad's frame";
    }
}

TEST_F(BufferedQuad, SendsItsDataOnceAndFramesOnlyDrawFromTheBuffers) {
    CallTrace trace;
    std::string error;
    ASSERT_TRUE(traceProgram("buffered_quad", server.display, 5, "", {}, true, &trace, &error))
        << error;
    EXPECT_EQ(trace.run.exitCode, 0) << trace.run.err;
    EXPECT_EQ(trace.run.out, "");
    EXPECT_GE(tracedFrames(trace), 6);

    // Set-up: two names, each bound to its target and filled there with its bytes.
    size_t first = firstFrameCall(trace);
    ASSERT_LT(first, trace.calls.size()) << "no frame in the trace";
    std::vector<const TracedCall*> buffers;
    for (size_t i = 0; i < first; i++) {
        const std::string& name = trace.calls[i].name;
        if (name == "glGenBuffers" || name == "glBindBuffer" || name == "glBufferData") {
            buffers.push_back(&trace.calls[i]);
        }
    }
    ASSERT_EQ(buffers.size(), 6u);
    std::string vbo = callArgument(*buffers[0], "buffers");
    std::string indexbuffer = callArgument(*buffers[3], "buffers");
    EXPECT_EQ(buffers[0]->name, "glGenBuffers");
    EXPECT_EQ(callArgument(*buffers[0], "n"), "1");
    EXPECT_EQ(buffers[3]->name, "glGenBuffers");
    EXPECT_NE(vbo, indexbuffer);

    struct Upload {
        const char* target;
        std::string name;
        const void* bytes;
        size_t size;
    };
    const Upload uploads[2] = {{"GL_ARRAY_BUFFER", vbo.substr(1), vertexdata, 48},
                               {"GL_ELEMENT_ARRAY_BUFFER", indexbuffer.substr(1), indices, 6}};
    for (int k = 0; k < 2; k++) {
        SCOPED_TRACE(uploads[k].target);
        const TracedCall& bind = *buffers[k * 3 + 1];
        const TracedCall& data = *buffers[k * 3 + 2];
        EXPECT_EQ(bind.name, "glBindBuffer");
        EXPECT_EQ(callArgument(bind, "target"), uploads[k].target);
        EXPECT_EQ(callArgument(bind, "buffer"), uploads[k].name); // "&1" dumped as "1"
        EXPECT_EQ(data.name, "glBufferData");
        EXPECT_EQ(callArgument(data, "target"), uploads[k].target);
        EXPECT_EQ(callArgument(data, "size"), std::to_string(uploads[k].size));
        EXPECT_EQ(callArgument(data, "usage"), "GL_STATIC_DRAW");
        std::vector<unsigned char> blob = callBlob(trace, data);
        ASSERT_EQ(blob.size(), uploads[k].size);
        EXPECT_EQ(memcmp(blob.data(), uploads[k].bytes, blob.size()), 0);
    }

    // Frames: offsets into the bound buffers, never an address, and no data or binding calls.
    long draws = 0;
    for (size_t i = first; i < trace.calls.size(); i++) {
        const TracedCall& call = trace.calls[i];
        SCOPED_TRACE("call " + std::to_string(call.number) + " " + call.name);
        EXPECT_FALSE(uploadsOrRebinds(call.name));
        EXPECT_FALSE(call.fake) << "the tracer had to copy client memory";
        if (call.name == "glVertexPointer") {
            EXPECT_EQ(callArgument(call, "size"), "3");
            EXPECT_EQ(callArgument(call, "type"), "GL_FLOAT");
            EXPECT_EQ(callArgument(call, "stride"), "0");
            EXPECT_EQ(callArgument(call, "pointer"), "NULL");
        }
        if (call.name == "glDrawElements") {
            draws++;
            EXPECT_EQ(callArgument(call, "mode"), "GL_TRIANGLES");
            EXPECT_EQ(callArgument(call, "count"), "6");
            EXPECT_EQ(callArgument(call, "type"), "GL_UNSIGNED_BYTE");
            EXPECT_EQ(callArgument(call, "indices"), "NULL");
        }
    }
    EXPECT_EQ(draws, tracedFrames(trace));
}

// An OpenGL 1.4 context has no buffer objects in its core; Mesa still offers them as an
// extension unless that is removed too.
struct OldContext {
    const char* label;
    const char* extensions; // MESA_EXTENSION_OVERRIDE
    bool drawn;
};

void PrintTo(const OldContext& context, std::ostream* os) {
    *os << context.label;
}

class BufferedQuadOnOldContext : public XvfbTest,
                                 public ::testing::WithParamInterface<OldContext> {};

TEST_P(BufferedQuadOnOldContext, UsesTheExtensionOrEndsWithOneLineAndStatusOne) {
    const OldContext& context = GetParam();
    CallTrace trace;
    std::string error;
    ASSERT_TRUE(traceProgram(
        "buffered_quad", server.display, 2, "0",
        {{"MESA_GL_VERSION_OVERRIDE", "1.4"}, {"MESA_EXTENSION_OVERRIDE", context.extensions}},
        false, &trace, &error))
        << error;
    EXPECT_EQ(trace.run.signal, 0);
    long arb = 0, core = 0;
    for (const TracedCall& call : trace.calls) {
        bool buffer = call.name.compare(0, 8, "glBuffer") == 0 ||
                      call.name.compare(0, 10, "glGenBuffe") == 0 ||
                      call.name.compare(0, 12, "glBindBuffer") == 0;
        if (buffer) {
            bool isArb = call.name.size() > 3 && call.name.substr(call.name.size() - 3) == "ARB";
            (isArb ? arb : core)++;
        }
    }
    EXPECT_EQ(core, 0) << "a core buffer entry point was called";
    Frame frame;
    if (context.drawn) {
        EXPECT_EQ(trace.run.exitCode, 0) << trace.run.err;
        EXPECT_EQ(trace.run.out, "");
        EXPECT_EQ(arb, 6);
        ASSERT_TRUE(loadProbeFrame(trace.run.dir, 0, &frame));
        expectWhiteRectangle(frame);
    } else {
        EXPECT_EQ(trace.run.exitCode, 1) << trace.run.err;
        EXPECT_EQ(arb, 0);
        EXPECT_EQ(tracedFrames(trace), 0);
        EXPECT_FALSE(loadProbeFrame(trace.run.dir, 0, &frame));
        // One line that names what is missing. Mesa itself writes a warning line to standard
        // output for the extension it is told to remove; that line is not the program's.
        std::string out;
        std::istringstream lines(trace.run.out);
        for (std::string line; std::getline(lines, line);) {
            if (line.compare(0, 20, "Warning: extension '") != 0) {
                out += line + "\n";
            }
        }
        ASSERT_FALSE(out.empty());
        EXPECT_EQ(out.find('\n'), out.size() - 1) << out;
        EXPECT_NE(out.find("buffer objects"), std::string::npos) << out;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Contexts, BufferedQuadOnOldContext,
    ::testing::Values(OldContext{"WithTheExtension", "", true},
                      OldContext{"WithoutBufferObjects", "-GL_ARB_vertex_buffer_object", false}),
    [](const ::testing::TestParamInfo<OldContext>& info) { return std::string(info.param.label); });
