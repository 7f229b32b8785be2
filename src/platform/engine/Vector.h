/*
 * Small value types whose arithmetic returns new vectors and leaves the operands alone, so that
 * Lerp can be built from the operators.
 */
#pragma once

#include <cmath>

namespace twinsight {

// 2- and 3-component vectors of the engine's spaces (world, canvas, pixels).
struct Vec2 {
    float x = 0.0f;
    float y = 0.0f;
    Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    Vec2 operator*(float s) const { return {x * s, y * s}; }
    Vec2 operator/(float s) const { return {x / s, y / s}; }
    // Compares components exactly, with no tolerance for rounding.
    bool operator==(const Vec2&) const = default;
    float Length() const { return std::sqrt(x * x + y * y); }
    // `t` is not clamped: from 2 to 6, 0.25 gives 3 and 1.5 gives 8.
    static Vec2 Lerp(Vec2 a, Vec2 b, float t) { return a + (b - a) * t; }
};

struct Vec3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    Vec3() = default;
    // Leaving out z puts the point at depth 0, so {x, y} is enough for flat positions.
    constexpr Vec3(float x_, float y_, float z_ = 0.0f) : x(x_), y(y_), z(z_) {}
    Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    bool operator==(const Vec3&) const = default;
    // Drops the depth.
    Vec2 XY() const { return {x, y}; }
    float Length() const { return std::sqrt(x * x + y * y + z * z); }
    static Vec3 Lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
};

}  // namespace twinsight
