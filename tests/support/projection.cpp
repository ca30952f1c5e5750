// The fixed-function geometry in double precision, written from the formulas that OpenGL and
// GLU document for their matrices.
#include "projection.h"

#include <math.h>

static const double pi = 3.14159265358979323846;

static Vec3 sub(Vec3 a, Vec3 b) {
    return Vec3{a.x - b.x, a.y - b.y, a.z - b.z};
}

static double dot(Vec3 a, Vec3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// Right-handed: the x axis crossed with the y axis gives the z axis. Swapping the arguments flips
// the sign, which lookAtMatrix depends on for its side and up vectors.
static Vec3 cross(Vec3 a, Vec3 b) {
    return Vec3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// A zero vector divides by zero and gives no usable direction, so rotationMatrix needs a non-zero
// axis, and lookAtMatrix an eye apart from center and an up vector not parallel to the line of
// sight.
static Vec3 normalized(Vec3 v) {
    double length = sqrt(dot(v, v));
    return Vec3{v.x / length, v.y / length, v.z / length};
}

// Sets element (row, column).
static void set(Mat4* m, int row, int column, double value) {
    m->m[column * 4 + row] = value;
}

Mat4 identityMatrix() {
    Mat4 m = {};
    for (int i = 0; i < 4; i++) {
        set(&m, i, i, 1.0);
    }
    return m;
}

Mat4 multiplyMatrices(const Mat4& a, const Mat4& b) {
    Mat4 p = {};
    for (int row = 0; row < 4; row++) {
        for (int column = 0; column < 4; column++) {
            double sum = 0.0;
            for (int k = 0; k < 4; k++) {
                // With column storage, k * 4 + row walks along a row of a, while column * 4 + k
                // walks down a column of b.
                sum += a.m[k * 4 + row] * b.m[column * 4 + k];
            }
            set(&p, row, column, sum);
        }
    }
    return p;
}

// The result keeps its w undivided: clipping needs it, and the callers divide afterwards.
Vec4 transformPoint(const Mat4& m, Vec4 v) {
    double in[4] = {v.x, v.y, v.z, v.w}, out[4];
    for (int row = 0; row < 4; row++) {
        out[row] = 0.0;
        for (int k = 0; k < 4; k++) {
            out[row] += m.m[k * 4 + row] * in[k];
        }
    }
    return Vec4{out[0], out[1], out[2], out[3]};
}

// The row operations that turn the left half into the identity turn the right half into the
// inverse. The result is written only after the last column succeeds, so on false *inverse is left
// as it was.
bool invertMatrix(const Mat4& m, Mat4* inverse) {
    // Gauss-Jordan elimination with partial pivoting on [m | I], rows as arrays.
    double a[4][8];
    for (int row = 0; row < 4; row++) {
        for (int column = 0; column < 4; column++) {
            a[row][column] = m.m[column * 4 + row];
            a[row][column + 4] = row == column ? 1.0 : 0.0;
        }
    }
    for (int column = 0; column < 4; column++) {
        // Taking the largest entry left in the column keeps rounding errors small and gets past a
        // zero on the diagonal: a matrix that only swaps x and y starts with a zero at (0, 0) yet
        // has an inverse.
        int pivot = column;
        for (int row = column + 1; row < 4; row++) {
            if (fabs(a[row][column]) > fabs(a[pivot][column])) {
                pivot = row;
            }
        }
        // The limit catches little more than an exact zero, which the scaling below would divide
        // by. A nearly singular matrix still passes, with very large entries in its inverse.
        if (fabs(a[pivot][column]) < 1e-300) {
            return false;
        }
        // All eight columns are swapped so that both halves go through the same operations; when
        // the pivot is already in place the swap changes nothing.
        for (int k = 0; k < 8; k++) {
            double swap = a[column][k];
            a[column][k] = a[pivot][k];
            a[pivot][k] = swap;
        }
        // Saved before the loop, because the loop turns this very element into 1 and the columns
        // after it would then be divided by 1.
        double scale = a[column][column];
        for (int k = 0; k < 8; k++) {
            a[column][k] /= scale;
        }
        for (int row = 0; row < 4; row++) {
            if (row != column) {
                // Also saved first: the element becomes 0 when k reaches column, and the rest of
                // the row still needs the old value.
                double factor = a[row][column];
                for (int k = 0; k < 8; k++) {
                    a[row][k] -= factor * a[column][k];
                }
            }
        }
    }
    for (int row = 0; row < 4; row++) {
        for (int column = 0; column < 4; column++) {
            set(inverse, row, column, a[row][column + 4]);
        }
    }
    return true;
}

// The axis may have any length but zero. For 90 degrees about z, c is 0, s is 1 and k is 1, so
// element (0, 1) is -1 and (1, 0) is 1, and the point (1, 0, 0) goes to (0, 1, 0).
Mat4 rotationMatrix(double angleDegrees, double x, double y, double z) {
    Vec3 axis = normalized(Vec3{x, y, z});
    double radians = angleDegrees * pi / 180.0;
    double c = cos(radians), s = sin(radians), k = 1.0 - c;
    Mat4 m = identityMatrix();
    set(&m, 0, 0, axis.x * axis.x * k + c);
    set(&m, 0, 1, axis.x * axis.y * k - axis.z * s);
    set(&m, 0, 2, axis.x * axis.z * k + axis.y * s);
    set(&m, 1, 0, axis.y * axis.x * k + axis.z * s);
    set(&m, 1, 1, axis.y * axis.y * k + c);
    set(&m, 1, 2, axis.y * axis.z * k - axis.x * s);
    set(&m, 2, 0, axis.z * axis.x * k - axis.y * s);
    set(&m, 2, 1, axis.z * axis.y * k + axis.x * s);
    set(&m, 2, 2, axis.z * axis.z * k + c);
    return m;
}

Mat4 perspectiveMatrix(double fovyDegrees, double aspect, double zNear, double zFar) {
    // Dividing by 360 rather than 180 halves the angle as it converts it to radians; 90 degrees
    // gives tan(45 degrees) = 1 and f = 1.
    double f = 1.0 / tan(fovyDegrees * pi / 360.0);
    // Starts from zeros, not from the identity, since element (3, 3) has to be 0 for w to become
    // -z. With zNear 1 and zFar 3, row 2 holds -2 and -3: z = -1 gives -1 / 1 = -1, the near
    // plane, and z = -3 gives 3 / 3 = 1, the far plane.
    Mat4 m = {};
    set(&m, 0, 0, f / aspect);
    set(&m, 1, 1, f);
    set(&m, 2, 2, (zFar + zNear) / (zNear - zFar));
    set(&m, 2, 3, 2.0 * zFar * zNear / (zNear - zFar));
    set(&m, 3, 2, -1.0);
    return m;
}

Mat4 lookAtMatrix(Vec3 eye, Vec3 center, Vec3 up) {
    Vec3 f = normalized(sub(center, eye));
    Vec3 s = normalized(cross(f, up));
    // Needs no normalizing, because s and f are perpendicular unit vectors.
    Vec3 u = cross(s, f);
    // The rows are the side, up and backward axes, since the eye looks down negative z. The last
    // column moves the eye to the origin; its third element is positive because row 2 holds -f.
    // From an eye at (0, 0, 5) looking at the origin, f is (0, 0, -1) and that element is -5, so
    // the origin lands 5 units ahead.
    Mat4 m = identityMatrix();
    set(&m, 0, 0, s.x);
    set(&m, 0, 1, s.y);
    set(&m, 0, 2, s.z);
    set(&m, 1, 0, u.x);
    set(&m, 1, 1, u.y);
    set(&m, 1, 2, u.z);
    set(&m, 2, 0, -f.x);
    set(&m, 2, 1, -f.y);
    set(&m, 2, 2, -f.z);
    set(&m, 0, 3, -dot(s, eye));
    set(&m, 1, 3, -dot(u, eye));
    set(&m, 2, 3, dot(f, eye));
    return m;
}

// The range -1 to 1 is stretched over the viewport, so x = 0 falls at 320 in a window 640 wide. y
// is not flipped and grows upwards.
Point2 windowFromNdc(const Viewport& viewport, double x, double y) {
    return Point2{viewport.x + (x + 1.0) * viewport.width / 2.0,
                  viewport.y + (y + 1.0) * viewport.height / 2.0};
}

// Keeps the part of the polygon where distance(v) >= 0 (one step of Sutherland-Hodgman).
static std::vector<Vec4> clipAt(const std::vector<Vec4>& polygon, double (*distance)(Vec4)) {
    std::vector<Vec4> kept;
    for (size_t i = 0; i < polygon.size(); i++) {
        // The modulo joins the last vertex to the first. An empty polygon never gets here, so
        // nothing is divided by a zero size.
        Vec4 a = polygon[i], b = polygon[(i + 1) % polygon.size()];
        double da = distance(a), db = distance(b);
        if (da >= 0.0) {
            kept.push_back(a);
        }
        if ((da >= 0.0) != (db >= 0.0)) {
            // The signs differ here, so da - db is not zero. Distances of 1 and -3 give s = 0.25,
            // a quarter of the way from a to b. If a lies exactly on the plane and b beyond it, s
            // is 0 and a is stored twice, a zero-length edge that segmentDistance and polygonArea
            // can take.
            double s = da / (da - db);
            kept.push_back(Vec4{a.x + s * (b.x - a.x), a.y + s * (b.y - a.y), a.z + s * (b.z - a.z),
                                a.w + s * (b.w - a.w)});
        }
    }
    return kept;
}

static double nearDistance(Vec4 v) {
    return v.w + v.z;
}

static double farDistance(Vec4 v) {
    return v.w - v.z;
}

std::vector<Vec4> clipNearFar(const std::vector<Vec4>& polygon) {
    return clipAt(clipAt(polygon, nearDistance), farDistance);
}

std::vector<Point2> projectPolygon(const Mat4& mvp, const std::vector<Vec3>& polygon,
                                   const Viewport& viewport) {
    std::vector<Vec4> clip;
    for (Vec3 v : polygon) {
        clip.push_back(transformPoint(mvp, Vec4{v.x, v.y, v.z, 1.0}));
    }
    std::vector<Point2> window;
    // Clipping comes before the division because it leaves -w <= z <= w, hence no negative w; a
    // vertex behind the eye would otherwise come out mirrored. The sides are not clipped, so the
    // outline may reach outside the viewport.
    for (Vec4 c : clipNearFar(clip)) {
        window.push_back(windowFromNdc(viewport, c.x / c.w, c.y / c.w));
    }
    return window;
}

// Only the sign of w is tested, so a point outside the near and far planes or outside the viewport
// still gets a position. On false *window is not written.
bool projectPoint(const Mat4& mvp, Vec3 point, const Viewport& viewport, Point2* window) {
    Vec4 c = transformPoint(mvp, Vec4{point.x, point.y, point.z, 1.0});
    if (c.w <= 0.0) {
        return false;
    }
    *window = windowFromNdc(viewport, c.x / c.w, c.y / c.w);
    return true;
}

static double segmentDistance(Point2 p, Point2 a, Point2 b) {
    double dx = b.x - a.x, dy = b.y - a.y;
    double lengthSquared = dx * dx + dy * dy;
    double s = lengthSquared > 0.0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / lengthSquared : 0.0;
    // Clamping keeps the nearest point on the segment, not on its endless line. From (0, 0) to
    // (10, 0) with p at (13, 4), s drops from 1.3 to 1 and the distance is 5. A zero-length
    // segment uses s = 0, the distance to a.
    s = s < 0.0 ? 0.0 : (s > 1.0 ? 1.0 : s);
    double ex = a.x + s * dx - p.x, ey = a.y + s * dy - p.y;
    return sqrt(ex * ex + ey * ey);
}

Side sideOf(const std::vector<Point2>& polygon, Point2 p, double margin) {
    bool inside = false;
    double nearest = 1e300;
    for (size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
        Point2 a = polygon[i], b = polygon[j];
        // Counts the edges crossed by a ray from p towards larger x; an odd count means inside.
        // Comparing both ends with the same strict test counts a shared vertex once and skips
        // horizontal edges, which would divide by zero.
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) {
            inside = !inside;
        }
        double d = segmentDistance(p, a, b);
        nearest = d < nearest ? d : nearest;
    }
    // Edge takes precedence over the crossing count. With a margin of 0 no point is Edge, and an
    // empty polygon leaves nearest at 1e300 and gives Outside.
    if (nearest < margin) {
        return Side::Edge;
    }
    return inside ? Side::Inside : Side::Outside;
}

double polygonArea(const std::vector<Point2>& polygon) {
    double twice = 0.0;
    for (size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
        twice += polygon[j].x * polygon[i].y - polygon[i].x * polygon[j].y;
    }
    // The sum is signed by the winding, so fabs makes both directions give the same area.
    return fabs(twice) / 2.0;
}

bool unprojectToPlane(const Mat4& mvp, const Viewport& viewport, Point2 p, Vec3 planePoint,
                      Vec3 planeNormal, Vec3* hit) {
    Mat4 inverse;
    if (!invertMatrix(mvp, &inverse)) {
        return false;
    }
    // Undoes windowFromNdc: 320 in a window 640 wide gives 0.
    double x = (p.x - viewport.x) * 2.0 / viewport.width - 1.0;
    double y = (p.y - viewport.y) * 2.0 / viewport.height - 1.0;
    // The two ends of the line of sight, on the near plane (z = -1) and on the far plane (z = 1).
    // Dividing by the w that the inverse yields brings them back to object space.
    Vec4 nearClip = transformPoint(inverse, Vec4{x, y, -1.0, 1.0});
    Vec4 farClip = transformPoint(inverse, Vec4{x, y, 1.0, 1.0});
    Vec3 a = {nearClip.x / nearClip.w, nearClip.y / nearClip.w, nearClip.z / nearClip.w};
    Vec3 b = {farClip.x / farClip.w, farClip.y / farClip.w, farClip.z / farClip.w};
    Vec3 direction = sub(b, a);
    double along = dot(planeNormal, direction);
    if (fabs(along) < 1e-12) {
        return false;
    }
    // The normal need not have unit length, since its length cancels here. s is not limited to 0
    // to 1, so the hit may lie in front of the near plane or beyond the far one.
    double s = dot(planeNormal, sub(planePoint, a)) / along;
    *hit = Vec3{a.x + s * direction.x, a.y + s * direction.y, a.z + s * direction.z};
    return true;
}

// The barycentric weights of p in the triangle (a, b, c), p taken in the triangle's plane.
static void barycentric(Vec3 a, Vec3 b, Vec3 c, Vec3 p, double weights[3]) {
    Vec3 n = cross(sub(b, a), sub(c, a));
    double whole = dot(n, n);
    // Each weight is the signed area of the triangle that p makes with the other two corners, as a
    // share of the whole; it turns negative when p is beyond that side. The corners must not lie
    // on one line, or whole is 0.
    weights[0] = dot(n, cross(sub(b, p), sub(c, p))) / whole;
    weights[1] = dot(n, cross(sub(c, p), sub(a, p))) / whole;
    weights[2] = 1.0 - weights[0] - weights[1];
}

Vec3 quadColourAt(const Vec3 corners[4], const Vec3 colours[4], Vec3 p, int diagonal) {
    // Indexed by diagonal, then triangle, then corner, so diagonal has to be 0 or 1.
    static const int triangles[2][2][3] = {{{0, 1, 2}, {0, 2, 3}}, {{0, 1, 3}, {1, 2, 3}}};
    // The triangle that contains p, or for a point just outside both, the nearer one.
    int best = 0;
    double bestWeights[3], bestLowest = -1e300;
    for (int t = 0; t < 2; t++) {
        const int* v = triangles[diagonal][t];
        double weights[3];
        barycentric(corners[v[0]], corners[v[1]], corners[v[2]], p, weights);
        // The lowest weight is negative outside a triangle. In a unit square with corners (0, 0),
        // (1, 0), (1, 1), (0, 1) and diagonal 0, p = (0.75, 0.25) has a lowest weight of 0.25 in
        // the first triangle and -0.5 in the second, so the first is taken. On the shared diagonal
        // both give the same colour.
        double lowest = fmin(weights[0], fmin(weights[1], weights[2]));
        if (lowest > bestLowest) {
            bestLowest = lowest;
            best = t;
            for (int k = 0; k < 3; k++) {
                bestWeights[k] = weights[k];
            }
        }
    }
    const int* v = triangles[diagonal][best];
    Vec3 colour = {0.0, 0.0, 0.0};
    for (int k = 0; k < 3; k++) {
        colour.x += bestWeights[k] * colours[v[k]].x;
        colour.y += bestWeights[k] * colours[v[k]].y;
        colour.z += bestWeights[k] * colours[v[k]].z;
    }
    return colour;
}
