#include "host/OutlineSources.h"

#include "resources/Outlines.h"

#include <cmath>

namespace OutlineSources
{
namespace
{
struct Pt
{
    double x, y;
    Pt operator+ (Pt o) const { return { x + o.x, y + o.y }; }
    Pt operator- (Pt o) const { return { x - o.x, y - o.y }; }
    Pt operator* (double s) const { return { x * s, y * s }; }
    double length() const { return std::hypot (x, y); }
    Pt unit() const { return *this * (1.0 / length()); }
};

constexpr double degrees = 3.14159265358979323846 / 180.0;

// A point at an angle on a circle, angles clockwise from twelve o'clock as juce::Path's arcs use.
Pt onCircle (Pt centre, double radius, double angleDegrees)
{
    const auto a = angleDegrees * degrees;
    return { centre.x + radius * std::sin (a), centre.y - radius * std::cos (a) };
}

// Elements kept in double precision until they are stored; coordinates are rounded to a
// thousandth of a unit so the stored numbers stay readable and the build reproducible.
class Outline
{
public:
    void moveTo (Pt p)
    {
        elements.push_back ({ 'm', { p } });
        current = p;
    }
    void lineTo (Pt p)
    {
        elements.push_back ({ 'l', { p } });
        current = p;
    }
    void cubicTo (Pt c1, Pt c2, Pt p)
    {
        elements.push_back ({ 'b', { c1, c2, p } });
        current = p;
    }
    void close() { elements.push_back ({ 'c', {} }); }

    // Circular arc from the current point (which lies on the circle at fromDegrees), in equal cubic segments.
    void arc (Pt centre, double radius, double fromDegrees, double toDegrees, int segments)
    {
        const auto step = (toDegrees - fromDegrees) / segments;
        const auto handle = 4.0 / 3.0 * std::tan (step * degrees / 4.0) * radius;

        for (int i = 0; i < segments; ++i)
        {
            const auto a0 = fromDegrees + step * i, a1 = a0 + step;
            const Pt t0 { std::cos (a0 * degrees), std::sin (a0 * degrees) };
            const Pt t1 { std::cos (a1 * degrees), std::sin (a1 * degrees) };
            const auto p0 = onCircle (centre, radius, a0), p1 = onCircle (centre, radius, a1);
            cubicTo (p0 + t0 * handle, p1 - t1 * handle, p1);
        }
    }

    // A corner at vertex v rounded over the distance d along both edges, from the current point's edge.
    void roundedCorner (Pt v, Pt next, double d)
    {
        const auto in = (v - current).unit(), out = (next - v).unit();
        const auto a = v - in * d, c = v + out * d;
        lineTo (a);
        cubicTo (a + in * (d * 0.55), c - out * (d * 0.55), c);
    }

    void transform (Pt offset, double scaleX, double scaleY)
    {
        for (auto& e : elements)
            for (auto& p : e.points)
                p = { (p.x + offset.x) * scaleX, (p.y + offset.y) * scaleY };
    }

    // Moves and scales the outline so that its bounds (control points included, as juce::Path
    // measures them) become (0, 0, width, height).
    void mapBoundsTo (double width, double height)
    {
        double left = 1e9, top = 1e9, right = -1e9, bottom = -1e9;

        for (auto& e : elements)
            for (int i = 0; i < count (e.type); ++i)
            {
                left = std::min (left, e.points[(size_t) i].x);
                right = std::max (right, e.points[(size_t) i].x);
                top = std::min (top, e.points[(size_t) i].y);
                bottom = std::max (bottom, e.points[(size_t) i].y);
            }

        transform ({ -left, -top }, width / (right - left), height / (bottom - top));
    }

    juce::Path toPath() const
    {
        auto q = [] (double v)
        { return (float) (std::round (v * 1000.0) / 1000.0); };
        juce::Path path;

        for (auto& e : elements)
        {
            const auto& p = e.points;

            switch (e.type)
            {
                case 'm':
                    path.startNewSubPath (q (p[0].x), q (p[0].y));
                    break;
                case 'l':
                    path.lineTo (q (p[0].x), q (p[0].y));
                    break;
                case 'b':
                    path.cubicTo (q (p[0].x), q (p[0].y), q (p[1].x), q (p[1].y), q (p[2].x), q (p[2].y));
                    break;
                default:
                    path.closeSubPath();
                    break;
            }
        }

        path.setUsingNonZeroWinding (true);
        return path;
    }

    Pt current {};

private:
    struct Element
    {
        char type;
        std::array<Pt, 3> points;
    };

    static int count (char type) { return type == 'b' ? 3 : (type == 'c' ? 0 : 1); }

    std::vector<Element> elements;
};

// A triangle with every corner rounded: one move, three lines, three cubics, one close.
void addRoundedTriangle (Outline& o, Pt a, Pt b, Pt c, double cornerLength)
{
    o.moveTo (a + (b - a).unit() * cornerLength);
    o.current = a + (b - a).unit() * cornerLength;
    o.roundedCorner (b, c, cornerLength);
    o.roundedCorner (c, a, cornerLength);
    o.roundedCorner (a, b, cornerLength);
    o.close();
}

// A tapered ribbon along y = centreY(t), x = t * width, for t from 0 to 1: pointed at both ends,
// thickest where thickness(t) peaks. Each edge is a chain of cubic Hermite segments.
template <typename CentreFn, typename ThicknessFn>
void addRibbon (Outline& o, double width, CentreFn centreY, ThicknessFn thickness, int segmentsPerEdge)
{
    auto centre = [&] (double t)
    { return Pt { t * width, centreY (t) }; };

    auto edge = [&] (double t, double side)
    {
        constexpr double h = 1.0e-5;
        const auto tangent = (centre (std::min (1.0, t + h)) - centre (std::max (0.0, t - h))).unit();
        const Pt normal { tangent.y, -tangent.x };
        return centre (t) + normal * (side * thickness (t) / 2.0);
    };

    auto derivative = [&] (double t, double side)
    {
        constexpr double h = 1.0e-5;
        const auto t0 = std::max (0.0, t - h), t1 = std::min (1.0, t + h);
        return (edge (t1, side) - edge (t0, side)) * (1.0 / (t1 - t0));
    };

    auto run = [&] (double side, double from, double to)
    {
        const auto dt = (to - from) / segmentsPerEdge;

        for (int i = 0; i < segmentsPerEdge; ++i)
        {
            const auto t0 = from + dt * i, t1 = t0 + dt;
            const auto p0 = edge (t0, side), p1 = edge (t1, side);
            o.cubicTo (p0 + derivative (t0, side) * (dt / 3.0), p1 - derivative (t1, side) * (dt / 3.0), p1);
        }
    };

    o.moveTo (edge (0.0, 1.0));
    run (1.0, 0.0, 1.0);
    run (-1.0, 1.0, 0.0);
    o.close();
}

constexpr double logoWidth = 125.6, logoHeight = 34.5;
constexpr double pi = 3.14159265358979323846;

// The logo: a bold wave (the main part) and three thinner mirrored waves of falling amplitude
// (the accent), all meeting at the ends and the middle like the two halves of a stereo image.
double logoCentre (double amplitude, double t)
{
    return logoHeight / 2.0 - amplitude * std::sin (2.0 * pi * t);
}
} // namespace

juce::Path makePowerIcon()
{
    const Pt centre { 15.4, 15.9 };
    const double outer = 15.4, inner = 10.4, middle = (outer + inner) / 2.0, endRadius = (outer - inner) / 2.0;
    const double gapEnd = 40.0; // the ring's ends sit 40 degrees either side of twelve o'clock

    Outline o;

    // Ring, clockwise along the outside, open at the top; segments meet at the extremes so the
    // bounds are the circle's own.
    o.moveTo (onCircle (centre, outer, gapEnd));
    o.arc (centre, outer, gapEnd, 90.0, 1);
    o.arc (centre, outer, 90.0, 270.0, 2);
    o.arc (centre, outer, 270.0, 360.0 - gapEnd, 1);
    o.arc (onCircle (centre, middle, 360.0 - gapEnd), endRadius, 360.0 - gapEnd, 540.0 - gapEnd, 2);
    o.arc (centre, inner, 360.0 - gapEnd, gapEnd, 4);
    o.arc (onCircle (centre, middle, gapEnd), endRadius, 180.0 + gapEnd, 360.0 + gapEnd, 2);
    o.close();

    // Bar standing in the opening, 5 wide from y 0 to 17.5 with round ends, also clockwise.
    const double barLeft = 12.9, barRight = 17.9, barTop = 0.0, barBottom = 17.5;
    const double capRadius = (barRight - barLeft) / 2.0, barMiddle = (barLeft + barRight) / 2.0;
    o.moveTo ({ barRight, barTop + capRadius });
    o.lineTo ({ barRight, barBottom - capRadius });
    o.arc ({ barMiddle, barBottom - capRadius }, capRadius, 90.0, 270.0, 2);
    o.lineTo ({ barLeft, barTop + capRadius });
    o.arc ({ barMiddle, barTop + capRadius }, capRadius, 270.0, 450.0, 2);
    o.close();

    return o.toPath();
}

juce::Path makeGearIcon()
{
    const Pt centre { 12.1, 12.1 };
    const double tipRadius = 12.1, rootRadius = 8.4, holeRadius = 3.6;
    const double tipHalfWidth = 1.5, baseHalfWidth = 2.05; // teeth taper towards their tips
    const double tipRounding = 0.8, rootRounding = 0.7;
    const int teeth = 8;

    // A point in a tooth's own frame: u outwards from the centre, v clockwise across the tooth.
    auto toothPoint = [&] (double toothAngle, double u, double v)
    {
        const Pt out { std::sin (toothAngle * degrees), -std::cos (toothAngle * degrees) };
        const Pt across { std::cos (toothAngle * degrees), std::sin (toothAngle * degrees) };
        return centre + out * u + across * v;
    };

    const auto baseU = std::sqrt (rootRadius * rootRadius - baseHalfWidth * baseHalfWidth);
    const auto baseAngle = std::atan2 (baseHalfWidth, baseU) / degrees;
    const auto filletAngle = rootRounding / rootRadius / degrees;

    Outline o;
    o.moveTo (onCircle (centre, rootRadius, -baseAngle - filletAngle));

    for (int i = 0; i < teeth; ++i)
    {
        const auto angle = 360.0 / teeth * i;
        const auto baseBefore = toothPoint (angle, baseU, -baseHalfWidth);
        const auto tipBefore = toothPoint (angle, tipRadius, -tipHalfWidth);
        const auto tipAfter = toothPoint (angle, tipRadius, tipHalfWidth);
        const auto baseAfter = toothPoint (angle, baseU, baseHalfWidth);

        // Fillet from the root circle into the leading flank.
        const Pt rootTangent { std::cos ((angle - baseAngle) * degrees), std::sin ((angle - baseAngle) * degrees) };
        const auto flankUp = (tipBefore - baseBefore).unit();
        const auto filletEnd = baseBefore + flankUp * rootRounding;
        o.cubicTo (o.current + rootTangent * (rootRounding * 0.55), baseBefore + flankUp * (rootRounding * 0.45), filletEnd);

        o.roundedCorner (tipBefore, tipAfter, tipRounding);
        o.roundedCorner (tipAfter, baseAfter, tipRounding);

        // Down the trailing flank and back onto the root circle.
        const auto flankDown = (baseAfter - tipAfter).unit();
        o.lineTo (baseAfter - flankDown * rootRounding);
        const auto rootStart = onCircle (centre, rootRadius, angle + baseAngle + filletAngle);
        const Pt trailingTangent { std::cos ((angle + baseAngle) * degrees), std::sin ((angle + baseAngle) * degrees) };
        o.cubicTo (baseAfter - flankDown * (rootRounding * 0.45), rootStart - trailingTangent * (rootRounding * 0.55), rootStart);

        const auto nextRootEnd = angle + 360.0 / teeth - baseAngle - filletAngle;
        o.arc (centre, rootRadius, angle + baseAngle + filletAngle, nextRootEnd, 1);
    }

    o.close();

    // The hole, wound the other way so that it stays open under non-zero winding.
    o.moveTo (onCircle (centre, holeRadius, 0.0));
    o.arc (centre, holeRadius, 0.0, -360.0, 4);
    o.close();

    // The icon's box is a hair wider than high: 24.3 by 24.2.
    o.mapBoundsTo (24.3, 24.2);
    return o.toPath();
}

juce::Path makeDropdownArrow()
{
    const double width = 11.8, height = 12.5, gap = 2.0, rounding = 1.1;
    const double triangleHeight = (height - gap) / 2.0;

    Outline o;
    addRoundedTriangle (o, { width / 2.0, 0.0 }, { width, triangleHeight }, { 0.0, triangleHeight }, rounding);
    addRoundedTriangle (o, { 0.0, height - triangleHeight }, { width, height - triangleHeight }, { width / 2.0, height }, rounding);
    o.mapBoundsTo (width, height);
    return o.toPath();
}

juce::Path makeSubMenuArrow()
{
    const double width = 5.2, height = 8.7;

    Outline o;
    addRoundedTriangle (o, { 0.0, 0.0 }, { width, height / 2.0 }, { 0.0, height }, 0.9);
    o.mapBoundsTo (width, height);
    return o.toPath();
}

juce::Path makeLogoMark()
{
    Outline o;
    addRibbon (
        o, logoWidth,
        [] (double t)
        { return logoCentre (13.0, t); },
        [] (double t)
        { return 7.0 * std::sin (pi * t); },
        14);
    o.mapBoundsTo (logoWidth, logoHeight);
    return o.toPath();
}

juce::Path makeLogoAccent()
{
    Outline o;

    for (auto [amplitude, thickness] : { std::pair { 14.5, 3.2 }, std::pair { 9.0, 2.6 }, std::pair { 4.0, 2.0 } })
        addRibbon (
            o, logoWidth,
            [a = amplitude] (double t)
            { return logoCentre (-a, t); },
            [w = thickness] (double t)
            { return w * std::sin (pi * t); },
            8);

    o.mapBoundsTo (logoWidth, logoHeight);
    return o.toPath();
}

juce::MemoryBlock toStoredBytes (const juce::Path& path)
{
    juce::MemoryOutputStream out;
    path.writePathToStream (out);
    out.writeByte (0);
    out.writeByte (0);
    return out.getMemoryBlock();
}

const std::vector<Entry>& all()
{
    static const std::vector<Entry> entries {
        { "powerIconData", makePowerIcon, Outlines::powerIconData, sizeof (Outlines::powerIconData) },
        { "gearIconData", makeGearIcon, Outlines::gearIconData, sizeof (Outlines::gearIconData) },
        { "dropdownArrowData", makeDropdownArrow, Outlines::dropdownArrowData, sizeof (Outlines::dropdownArrowData) },
        { "subMenuArrowData", makeSubMenuArrow, Outlines::subMenuArrowData, sizeof (Outlines::subMenuArrowData) },
        { "logoMarkData", makeLogoMark, Outlines::logoMarkData, sizeof (Outlines::logoMarkData) },
        { "logoAccentData", makeLogoAccent, Outlines::logoAccentData, sizeof (Outlines::logoAccentData) },
    };
    return entries;
}

juce::String generateOutlinesSource()
{
    juce::String s;
    s << "// Generated by `velk-host outlines` from host/OutlineSources.cpp; edit the sources, not the bytes.\n"
      << "#include \"resources/Outlines.h\"\n\nnamespace Outlines\n{\n";

    for (auto& e : all())
    {
        const auto bytes = toStoredBytes (e.make());
        s << "const unsigned char " << e.name << "[" << (int) bytes.getSize() << "] = {";

        for (size_t i = 0; i < bytes.getSize(); ++i)
            s << (i % 16 == 0 ? "\n    " : " ") << (int) static_cast<const unsigned char*> (bytes.getData())[i] << ",";

        s << "\n};\n\n";
    }

    return s << "} // namespace Outlines\n";
}
} // namespace OutlineSources
