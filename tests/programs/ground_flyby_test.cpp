// ground_flyby: each frame shows the ground quad through gluPerspective and gluLookAt with the
// eye at (-t, 2, sin(t / 3) / 0.2), t the single-precision sum of the steps so far; the matrices
// are recomputed here in double precision and the quad projected with near-plane clipping.
#include "call_trace.h"
#include "outline_probe.h"
#include "xvfb_test.h"

#include <math.h>
#include <stdio.h>
#include <stdlib.h>

namespace {

const std::vector<Vec3> groundCorners = {
    {-8.0, 0.0, 30.0}, {8.0, 0.0, 30.0}, {8.0, 0.0, 0.0}, {-8.0, 0.0, 0.0}};
const std::vector<Vec3> groundColours = {
    {0.1f, 0.9f, 0.1f}, {0.8f, 0.2f, 0.3f}, {0.3f, 0.8f, 0.5f}, {0.9f, 0.9f, 0.5f}};
const Vec3 centre = {0.0, 0.0, 10.0};
const Vec3 up = {0.0, 1.0, 0.0};

// The parameter of frame n: n steps of 0.03 added in single precision.
float tOfFrame(long n) {
    float t = 0.0f;
    for (long i = 0; i < n; i++) {
        t += 0.03f;
    }
    return t;
}

Vec3 eyeOfFrame(long n) {
    float t = tOfFrame(n);
    return Vec3{-(double)t, 2.0, sin((double)t / 3.0) / 0.2};
}

// Projection times view of frame n; the aspect is 4/3 rounded to single precision.
Mat4 cameraOfFrame(long n) {
    return multiplyMatrices(perspectiveMatrix(45.0, (double)(4.0f / 3.0f), 1.0, 500.0),
                            lookAtMatrix(eyeOfFrame(n), centre, up));
}

std::string printed(double value) {
    char text[64];
    snprintf(text, sizeof text, "%.16g", value); // as the tracer prints a double
    return text;
}

// The numbers of a dumped array such as "{1, 0, -0.5}".
std::vector<double> numbers(const std::string& list) {
    std::vector<double> values;
    const char* p = list.c_str();
    while (*p != '\0') {
        if (*p == '{' || *p == ',' || *p == ' ' || *p == '}') {
            p++;
            continue;
        }
        char* end = nullptr;
        values.push_back(strtod(p, &end));
        if (end == p) {
            break;
        }
        p = end;
    }
    return values;
}

} // namespace

class GroundFlyby : public XvfbTest {};

TEST_F(GroundFlyby, FramesShowTheGroundAsTheMovingCameraSeesIt) {
    // The start, the second frame, the swing's turning points and crossings, and later ones.
    ProbedFrames shown;
    ASSERT_TRUE(
        framesOf("ground_flyby", {0, 1, 80, 157, 240, 314, 400, 471, 628, 900, 1300}, &shown));
    long cornersSeen = 0;
    for (const auto& [n, frame] : shown.frames) {
        SCOPED_TRACE("frame " + std::to_string(n));
        Mat4 camera = cameraOfFrame(n);
        std::vector<Point2> outline = projectPolygon(camera, groundCorners, windowViewport);
        OutlineProbes probes;
        EXPECT_TRUE(matchesOutline(frame, outline, 2.0, 2,
                                   quadColours(camera, groundCorners, groundColours), 5, &probes));
        EXPECT_GT(probes.inside, 500);
        EXPECT_GT(probes.outside, 3000);

        // Each corner in sight shows, a few pixels in from where it is drawn, a colour nearer
        // its own than any other corner's. (The colour changes fast there where the far edge
        // is foreshortened, so its exact value is left to the probes above.)
        double cx = 0.0, cy = 0.0;
        for (Point2 p : outline) {
            cx += p.x / outline.size(), cy += p.y / outline.size();
        }
        for (size_t k = 0; k < groundCorners.size(); k++) {
            Vec3 v = groundCorners[k];
            Vec4 clip = transformPoint(camera, Vec4{v.x, v.y, v.z, 1.0});
            Point2 at;
            if (clip.z < -clip.w || clip.z > clip.w ||
                !projectPoint(camera, v, windowViewport, &at)) {
                continue; // clipped away at the near or the far plane
            }
            // The first pixel towards the outline's centre that lies clear of its edges: where
            // the corner is sharp, that is a little farther in.
            double dx = cx - at.x, dy = cy - at.y, length = hypot(dx, dy);
            int x = -1, y = -1;
            for (double d : {3.0, 5.0, 8.0, 12.0}) {
                int px = (int)floor(at.x + d * dx / length),
                    py = (int)floor(at.y + d * dy / length);
                if (d < length &&
                    sideOf(outline, Point2{px + 0.5, py + 0.5}, 1.5) == Side::Inside) {
                    x = px, y = py;
                    break;
                }
            }
            if (x < 0 || y < 0 || x >= 640 || y >= 480) {
                continue;
            }
            Rgb seen = pixelAt(frame, x, y);
            size_t nearest = 0;
            int nearestDistance = 1 << 30;
            for (size_t j = 0; j < groundColours.size(); j++) {
                Rgb c = rgbFrom(groundColours[j].x, groundColours[j].y, groundColours[j].z);
                int distance = abs(seen.r - c.r) + abs(seen.g - c.g) + abs(seen.b - c.b);
                if (distance < nearestDistance) {
                    nearest = j, nearestDistance = distance;
                }
            }
            EXPECT_EQ(nearest, k) << "pixel (" << x << ", " << y << ") near corner " << k;
            cornersSeen++;
        }
    }
    EXPECT_GE(cornersSeen, 10);
}

TEST_F(GroundFlyby, FirstFrameLooksAlongTheQuadFromAboveItsNearEdge) {
    ProbedFrames shown;
    ASSERT_TRUE(framesOf("ground_flyby", {0}, &shown));
    const Frame& frame = shown.frames[0];
    Mat4 camera = cameraOfFrame(0);

    // The near edge lies behind the near plane: the quad fills the whole width at the bottom.
    Point2 nearLeft;
    EXPECT_FALSE(projectPoint(camera, groundCorners[3], windowViewport, &nearLeft) &&
                 nearLeft.y >= 0.0);
    for (int x = 0; x < 640; x++) {
        ASSERT_GT(brightness(pixelAt(frame, x, 1)), 40) << "pixel (" << x << ", 1)";
    }

    // The far edge: green vertex 0 at its right end, reddish vertex 1 at its left, black above.
    Point2 green, red;
    ASSERT_TRUE(projectPoint(camera, groundCorners[0], windowViewport, &green));
    ASSERT_TRUE(projectPoint(camera, groundCorners[1], windowViewport, &red));
    EXPECT_GT(green.x, 320.0 + 50.0);
    EXPECT_LT(red.x, 320.0 - 50.0);
    EXPECT_NEAR(green.y, red.y, 1e-9);
    Rgb nearGreen = pixelAt(frame, (int)green.x - 3, (int)green.y - 2);
    Rgb nearRed = pixelAt(frame, (int)red.x + 3, (int)red.y - 2);
    EXPECT_GT(nearGreen.g, nearGreen.r + 80) << "right end of the far edge is not green";
    EXPECT_GT(nearRed.r, nearRed.g + 80) << "left end of the far edge is not reddish";
    for (int y = (int)green.y + 3; y < 480; y += 5) {
        for (int x = 0; x < 640; x += 5) {
            ASSERT_TRUE(pixelNear(frame, x, y, Rgb{0, 0, 0}, 0));
        }
    }
}

TEST_F(GroundFlyby, CameraAlwaysAimsAtTheFixedGroundPointAndNeverDegenerates) {
    // The line of sight, in every frame until the quad has gone beyond the far plane, keeps a
    // y component of -2 and a z component between 5 and 15: never along the up vector.
    for (long n = 0; n < 20000; n++) {
        Vec3 eye = eyeOfFrame(n);
        Vec3 sight = {centre.x - eye.x, centre.y - eye.y, centre.z - eye.z};
        ASSERT_EQ(sight.y, -2.0) << "frame " << n;
        ASSERT_GE(sight.z, 5.0 - 1e-9) << "frame " << n;
        ASSERT_LE(sight.z, 15.0 + 1e-9) << "frame " << n;
    }

    // In the pictures across a whole swing, the point (0, 0, 10) is drawn at the window's
    // centre in its own colour.
    std::vector<long> swing;
    for (long n = 0; n <= 660; n += 60) {
        swing.push_back(n);
    }
    ProbedFrames shown;
    ASSERT_TRUE(framesOf("ground_flyby", swing, &shown));
    for (const auto& [n, frame] : shown.frames) {
        SCOPED_TRACE("frame " + std::to_string(n));
        Point2 at;
        ASSERT_TRUE(projectPoint(cameraOfFrame(n), centre, windowViewport, &at));
        EXPECT_NEAR(at.x, 320.0, 1e-6);
        EXPECT_NEAR(at.y, 240.0, 1e-6);
        ExpectedColour colours = quadColours(cameraOfFrame(n), groundCorners, groundColours);
        for (int y = 239; y <= 240; y++) {
            for (int x = 319; x <= 320; x++) {
                Rgb candidates[2];
                ASSERT_EQ(colours(Point2{x + 0.5, y + 0.5}, candidates), 2);
                EXPECT_TRUE(pixelNear(frame, x, y, candidates[0], 5) ||
                            pixelNear(frame, x, y, candidates[1], 5))
                    << pixelNear(frame, x, y, candidates[0], 5).message();
            }
        }
    }
}

TEST_F(GroundFlyby, CallsCarryTheSinglePrecisionAspectAndTheEyeInDouble) {
    CallTrace trace;
    std::string error;
    ASSERT_TRUE(traceProgram("ground_flyby", server.display, 700, "", {}, false, &trace, &error))
        << error;
    EXPECT_EQ(trace.run.exitCode, 0) << trace.run.err;

    // gluPerspective multiplies its matrix on in double precision; its first element is
    // cot(22.5 degrees) / aspect.
    std::string mode;
    long projections = 0, eyes = 0, distinguishing = 0;
    const double cotangent = 1.0 / tan(22.5 * 3.14159265358979323846 / 180.0);
    for (const TracedCall& call : trace.calls) {
        if (call.name == "glMatrixMode") {
            mode = callArgument(call, "mode");
        }
        if (call.name == "glMultMatrixd" && mode == "GL_PROJECTION") {
            std::vector<double> m = numbers(callArgument(call, "m"));
            ASSERT_EQ(m.size(), 16u);
            ASSERT_NEAR(m[0], cotangent / 1.3333333730697632, 1e-14);
            ASSERT_GT(fabs(m[0] - cotangent / (4.0 / 3.0)), 1e-8) << "aspect rounded as a double";
            ASSERT_NEAR(m[5], cotangent, 1e-14);
            ASSERT_NEAR(m[10], -501.0 / 499.0, 1e-14);
            ASSERT_NEAR(m[14], -1000.0 / 499.0, 1e-14);
            projections++;
        }
        // gluLookAt ends by moving the eye to the origin: glTranslated(-eye), in double.
        if (call.name == "glTranslated" && mode == "GL_MODELVIEW") {
            long n = eyes++;
            Vec3 eye = eyeOfFrame(n);
            ASSERT_EQ(callArgument(call, "x"), printed(-eye.x)) << "frame " << n;
            ASSERT_EQ(callArgument(call, "y"), "-2") << "frame " << n;
            ASSERT_EQ(callArgument(call, "z"), printed(-eye.z)) << "frame " << n;
            double t = tOfFrame(n);
            if (printed(-eye.z) != printed(-(sin(t / 3.0) * 5.0))) {
                distinguishing++;
            }
        }
    }
    EXPECT_GE(projections, 701);
    EXPECT_EQ(eyes, projections);
    // Frames where dividing by 0.2 and multiplying by 5 print differently: the check above
    // tells the two apart.
    EXPECT_GT(distinguishing, 10);
}
