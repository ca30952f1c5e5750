// The fixed-function geometry computed independently in double precision: the matrices of
// glRotate, gluPerspective and gluLookAt, clipping at the near and far planes, the viewport
// mapping, and where a window point lies relative to a projected outline.
#ifndef TARN_TEST_PROJECTION_H
#define TARN_TEST_PROJECTION_H

#include <vector>

struct Vec3 {
    double x, y, z;
};

struct Vec4 {
    double x, y, z, w;
};

struct Point2 {
    double x, y;
};

// A 4 x 4 matrix stored column by column, as OpenGL stores it: element (row r, column c) is
// m[c * 4 + r].
struct Mat4 {
    double m[16];
};

// The viewport in window pixels, origin at the lower left.
struct Viewport {
    double x, y, width, height;
};

// The viewport of every program: the whole 640 x 480 window.
const Viewport windowViewport = {0.0, 0.0, 640.0, 480.0};

Mat4 identityMatrix();
// The product a * b: b is applied to a point first.
Mat4 multiplyMatrices(const Mat4& a, const Mat4& b);
// The point m * v.
Vec4 transformPoint(const Mat4& m, Vec4 v);
// Inverts m; false when it is singular.
bool invertMatrix(const Mat4& m, Mat4* inverse);

// The rotation of glRotate: angle in degrees about the axis (x, y, z), right-handed.
Mat4 rotationMatrix(double angleDegrees, double x, double y, double z);
// The projection of gluPerspective: vertical field of view in degrees.
Mat4 perspectiveMatrix(double fovyDegrees, double aspect, double zNear, double zFar);
// The viewing matrix of gluLookAt.
Mat4 lookAtMatrix(Vec3 eye, Vec3 center, Vec3 up);

// Maps normalized device coordinates to window coordinates.
Point2 windowFromNdc(const Viewport& viewport, double x, double y);
// Clips a convex polygon in clip coordinates at the near (z >= -w) and far (z <= w) planes.
std::vector<Vec4> clipNearFar(const std::vector<Vec4>& polygon);
// Projects a convex object-space polygon through mvp to window coordinates, clipping it at the
// near and far planes first; empty when nothing of it lies between them.
std::vector<Point2> projectPolygon(const Mat4& mvp, const std::vector<Vec3>& polygon,
                                   const Viewport& viewport);
// The window position of one object-space point; false when it lies behind the eye (w <= 0).
bool projectPoint(const Mat4& mvp, Vec3 point, const Viewport& viewport, Point2* window);

enum class Side { Inside, Outside, Edge };
// Where p lies relative to the polygon's outline: Edge when it is within margin of the outline,
// so that probes stay clear of the pixels that rasterization may decide either way.
Side sideOf(const std::vector<Point2>& polygon, Point2 p, double margin);
// The area of a polygon in square pixels.
double polygonArea(const std::vector<Point2>& polygon);

// The object-space point drawn at window point p on the plane through planePoint with normal
// planeNormal (object space); false when the line of sight runs along the plane.
bool unprojectToPlane(const Mat4& mvp, const Viewport& viewport, Point2 p, Vec3 planePoint,
                      Vec3 planeNormal, Vec3* hit);
// The colour at object point p of a planar quad whose corner colours are interpolated over two
// triangles: split along the diagonal from corner 0 to 2 (diagonal 0) or from 1 to 3 (diagonal 1).
Vec3 quadColourAt(const Vec3 corners[4], const Vec3 colours[4], Vec3 p, int diagonal);

#endif
