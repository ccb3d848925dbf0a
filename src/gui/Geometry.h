#pragma once
// The toolkit's point and rectangle, and their conversions to Xlib's records.

#include <X11/Xlib.h>

#include <climits>

namespace drem::math::geom {

template <typename T, int N>
struct Point;

template <typename T>
struct Point<T, 2> {
    T x{};
    T y{};

    constexpr Point() = default;
    constexpr Point(T x_, T y_) : x(x_), y(y_) {}

    constexpr bool operator==(const Point& o) const { return x == o.x && y == o.y; }
    constexpr bool operator!=(const Point& o) const { return !(*this == o); }
    constexpr Point operator+(const Point& o) const { return Point(x + o.x, y + o.y); }
    constexpr Point operator-(const Point& o) const { return Point(x - o.x, y - o.y); }
};

template <typename T, int N>
struct Rectangle;

// right = left + width, bottom = top + height.
template <typename T>
struct Rectangle<T, 2> {
    T left{};
    T top{};
    T right{};
    T bottom{};

    constexpr Rectangle() = default;
    constexpr Rectangle(T l, T t, T r, T b) : left(l), top(t), right(r), bottom(b) {}

    constexpr T Width() const { return right - left; }
    constexpr T Height() const { return bottom - top; }
    // All four edges count as inside.
    constexpr bool Contains(const Point<T, 2>& p) const {
        return p.x >= left && p.x <= right && p.y >= top && p.y <= bottom;
    }
    constexpr Rectangle Offset(const Point<T, 2>& d) const {
        return Rectangle(left + d.x, top + d.y, right + d.x, bottom + d.y);
    }
    constexpr bool operator==(const Rectangle& o) const {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
    constexpr bool operator!=(const Rectangle& o) const { return !(*this == o); }
};

}  // namespace drem::math::geom

namespace drem::gui {

using Point2 = math::geom::Point<int, 2>;
using Rect2 = math::geom::Rectangle<int, 2>;

namespace detail {
// X records carry 16-bit coordinates and sizes; larger values would wrap.
constexpr short ClampShort(int v) {
    return static_cast<short>(v < SHRT_MIN ? SHRT_MIN : (v > SHRT_MAX ? SHRT_MAX : v));
}
constexpr unsigned short ClampSize(long long v) {
    return static_cast<unsigned short>(v < 0 ? 0 : (v > USHRT_MAX ? USHRT_MAX : v));
}
}  // namespace detail

// From the toolkit's types to Xlib's.
inline XPoint Z2POINT(const Point2& p) {
    XPoint out;
    out.x = detail::ClampShort(p.x);
    out.y = detail::ClampShort(p.y);
    return out;
}

inline Point2 POINT2Z(const XPoint& p) { return Point2(p.x, p.y); }

// A rectangle whose right or bottom lies before its left or top becomes empty.
inline XRectangle Z2RECT(const Rect2& r) {
    XRectangle out;
    out.x = detail::ClampShort(r.left);
    out.y = detail::ClampShort(r.top);
    out.width = detail::ClampSize(static_cast<long long>(r.right) - r.left);
    out.height = detail::ClampSize(static_cast<long long>(r.bottom) - r.top);
    return out;
}

inline Rect2 RECT2Z(const XRectangle& r) { return Rect2(r.x, r.y, r.x + r.width, r.y + r.height); }

}  // namespace drem::gui
