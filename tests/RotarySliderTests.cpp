/*
 * Checks the look-and-feel's rotary slider drawing in two ways. First, the graphics calls it makes
 * into RecordingContext are checked for order, colours and geometry against a table of expected
 * shapes. Second, real pixels are rendered and a few positions are probed for theme colours. Each
 * entry of cases gives one area and position with the centre, arc radius, line width, arc ends,
 * knob square and pointer measures it must yield. record runs one drawRotarySlider call into a
 * fresh context, and pointsOf, angleOf and near turn recorded paths into points and compare them.
 */
#include "RecordingContext.h"
#include "TestOutput.h"
#include "ui/KelLookAndFeel.h"

#include <gtest/gtest.h>

namespace
{
    using Call = RecordingContext::Call;
    using Kind = Call::Kind;
    using Point = juce::Point<float>;

    constexpr float startAngle = -2.3561945f;   // 7:30
    constexpr float endAngle = 2.3561945f;      // 4:30, travelling clockwise over 12 o'clock
    // Distance in pixels within which a recorded point or length counts as matching, absorbing
    // float error in the drawn geometry.
    constexpr float tolerance = 2.0e-4f;

    // Theme colours as they reach the graphics context.
    constexpr uint32_t track = 0xff26262b, glow = 0x40e8b24c, accent = 0xffe8b24c,
                       knob = 0xff2e2e32, outline = 0xff34343b, accentLight = 0xfff3d38a,
                       background = 0xff0c0c0e;

    /** What one call of drawRotarySlider must produce. Distances of the pointer are measured from
        the centre along the value angle's direction. */
    struct Case
    {
        const char* name;
        juce::Rectangle<int> area;
        float position;
        float valueAngle;
        Point centre;
        // Stroke width of the arcs and radius of their centre line. Both are 0 in the small cases,
        // where no arc is stroked.
        float lineWidth, arcRadius;
        // trackStart and trackEnd are the arc's ends at startAngle and endAngle. valueEnd is where
        // the value arc stops, at valueAngle.
        Point trackStart, trackEnd, valueEnd;
        // Square that bounds both the knob's filled ellipse and its outline.
        juce::Rectangle<float> knob;
        // The pointer's inner and tip distances bound it along the ray; the half-width bounds it
        // to either side.
        float pointerHalfWidth, pointerTipDistance, pointerInnerDistance;
        Point pointerTip;
    };

    // In the first case the 100 x 100 area gives centre (50, 50), radius 40.48 and width 7.04. At
    // angle 0 the value arc ends straight above at y = 50 - 40.48 = 9.52, and the pointer tip at
    // 50 - 28.1882 = 21.8118. The last two cases are too small for arcs, so every arc value is 0
    // and the knob collapses to a point at the centre.
    const Case cases[] = {
        { "100 x 100 at the middle", { 0, 0, 100, 100 }, 0.5f, 0.0f, { 50.0f, 50.0f }, 7.04f, 40.48f,
          { 21.3763f, 78.6237f }, { 78.6237f, 78.6237f }, { 50.0f, 9.52f },
          { 17.968f, 17.968f, 64.064f, 64.064f }, 2.2528f, 28.1882f, 12.6847f, { 50.0f, 21.8118f } },
        { "100 x 100 at the end", { 0, 0, 100, 100 }, 1.0f, endAngle, { 50.0f, 50.0f }, 7.04f, 40.48f,
          { 21.3763f, 78.6237f }, { 78.6237f, 78.6237f }, { 78.6237f, 78.6237f },
          { 17.968f, 17.968f, 64.064f, 64.064f }, 2.2528f, 28.1882f, 12.6847f, { 69.9320f, 69.9320f } },
        { "100 x 100 at the start", { 0, 0, 100, 100 }, 0.0f, startAngle, { 50.0f, 50.0f }, 7.04f, 40.48f,
          { 21.3763f, 78.6237f }, { 78.6237f, 78.6237f }, { 21.3763f, 78.6237f },
          { 17.968f, 17.968f, 64.064f, 64.064f }, 2.2528f, 28.1882f, 12.6847f, { 30.0680f, 69.9320f } },
        { "100 x 60 at (10, 20)", { 10, 20, 100, 60 }, 0.5f, 0.0f, { 60.0f, 50.0f }, 3.84f, 22.08f,
          { 44.3871f, 65.6129f }, { 75.6129f, 65.6129f }, { 60.0f, 27.92f },
          { 42.528f, 32.528f, 34.944f, 34.944f }, 1.2288f, 15.37536f, 6.918912f, { 60.0f, 34.62464f } },
        { "12 x 12", { 0, 0, 12, 12 }, 0.5f, 0.0f, { 6.0f, 6.0f }, 0.0f, 0.0f,
          {}, {}, {}, { 6.0f, 6.0f, 0.0f, 0.0f }, 0.0f, 0.0f, 0.0f, { 6.0f, 6.0f } },
        { "10 x 12 at (20, 30)", { 20, 30, 10, 12 }, 0.5f, 0.0f, { 26.0f, 36.0f }, 0.0f, 0.0f,
          {}, {}, {}, { 26.0f, 36.0f, 0.0f, 0.0f }, 0.0f, 0.0f, 0.0f, { 26.0f, 36.0f } },
    };

    // Draws one case through a real juce::Graphics into a fresh context and returns what reached
    // it. The slider and look-and-feel come from the caller so a test can alter them first.
    std::vector<Call> record (const Case& c, juce::Slider& slider, kel::ui::KelLookAndFeel& lookAndFeel)
    {
        RecordingContext context;
        juce::Graphics g (context);
        lookAndFeel.drawRotarySlider (g, c.area.getX(), c.area.getY(), c.area.getWidth(), c.area.getHeight(),
                                      c.position, startAngle, endAngle, slider);
        return context.calls;
    }

    // Same draw with a fresh look-and-feel and a default rotary slider, giving the baseline other
    // recordings are compared with.
    std::vector<Call> record (const Case& c)
    {
        kel::ui::KelLookAndFeel lookAndFeel;
        juce::Slider slider (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);
        return record (c, slider, lookAndFeel);
    }

    // Flattens a path into the points its elements carry, in path order: three for a cubic, two
    // for a quadratic, none for a close and one otherwise. Control points are therefore included
    // along with end points.
    std::vector<Point> pointsOf (const juce::Path& path)
    {
        std::vector<Point> points;

        for (juce::Path::Iterator i (path); i.next();)
        {
            using E = juce::Path::Iterator::PathElementType;
            const auto count = i.elementType == E::cubicTo ? 3 : i.elementType == E::quadraticTo ? 2
                             : i.elementType == E::closePath ? 0 : 1;
            const Point all[] = { { i.x1, i.y1 }, { i.x2, i.y2 }, { i.x3, i.y3 } };
            points.insert (points.end(), all, all + count);
        }

        return points;
    }

    // Angle in the framework's convention: 0 at 12 o'clock, growing clockwise on screen.
    float angleOf (Point p, Point centre)
    {
        // Swapping atan2's arguments and flipping y gives that convention. A point straight above
        // the centre gives atan2(0, positive) = 0, and one straight to its right gives π/2.
        return std::atan2 (p.x - centre.x, centre.y - p.y);
    }

    ::testing::AssertionResult near (Point actual, Point expected)
    {
        // Compares by distance rather than per coordinate, and on a miss prints both points.
        if (actual.getDistanceFrom (expected) <= tolerance)
            return ::testing::AssertionSuccess();

        return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ") instead of ("
                                             << expected.x << ", " << expected.y << ")";
    }

    // Checks one stroked arc. It needs the stroke style, an identity transform, every point on the
    // circle of arcRadius, and a path that starts at trackStart, ends at the given end and moves
    // clockwise.
    void expectArc (const Call& call, const Case& c, Point end, float thickness)
    {
        EXPECT_NEAR (call.stroke.getStrokeThickness(), thickness, tolerance);
        EXPECT_EQ (call.stroke.getJointStyle(), juce::PathStrokeType::curved);
        EXPECT_EQ (call.stroke.getEndStyle(), juce::PathStrokeType::rounded);
        EXPECT_TRUE (call.transform.isIdentity());

        const auto points = pointsOf (call.path);
        ASSERT_GE (points.size(), 2u);
        EXPECT_TRUE (near (points.front(), c.trackStart)) << "start";
        EXPECT_TRUE (near (points.back(), end)) << "end";

        for (size_t i = 0; i < points.size(); ++i)
        {
            EXPECT_NEAR (points[i].getDistanceFrom (c.centre), c.arcRadius, tolerance) << "point " << i;

            if (i > 0)
            {
                // Angles may not decrease from point to point, so the arc runs clockwise. The arcs
                // stay between startAngle and endAngle through 12 o'clock, so atan2 never wraps
                // across ±π on them.
                EXPECT_GE (angleOf (points[i], c.centre), angleOf (points[i - 1], c.centre)) << "point " << i;
            }
        }
    }

    // The pointer is a bar across the value angle's ray: every point within its half-width of the
    // ray and between its inner end and its tip, reaching all four limits, the tip included.
    void expectPointer (const Call& call, const Case& c)
    {
        EXPECT_TRUE (call.transform.isIdentity());

        // along is the value angle's unit vector in screen coordinates, pointing up at angle 0,
        // and across is along turned a quarter turn. The two dot products of each offset give its
        // distance along the ray and to either side of it.
        const Point along { std::sin (c.valueAngle), -std::cos (c.valueAngle) };
        const Point across { -along.y, along.x };
        // The limits start far outside any drawn range, so the first point sets all four.
        float minAlong = 1.0e9f, maxAlong = -1.0e9f, minAcross = 1.0e9f, maxAcross = -1.0e9f;
        bool tipFound = false;

        for (const auto p : pointsOf (call.path))
        {
            const auto d = p - c.centre;
            minAlong = std::min (minAlong, d.getDotProduct (along));
            maxAlong = std::max (maxAlong, d.getDotProduct (along));
            minAcross = std::min (minAcross, d.getDotProduct (across));
            maxAcross = std::max (maxAcross, d.getDotProduct (across));
            // The tip must be an actual point of the path, not just a limit that some points
            // reach.
            tipFound = tipFound || near (p, c.pointerTip);
        }

        EXPECT_NEAR (minAlong, c.pointerInnerDistance, tolerance);
        EXPECT_NEAR (maxAlong, c.pointerTipDistance, tolerance);
        EXPECT_NEAR (minAcross, -c.pointerHalfWidth, tolerance);
        EXPECT_NEAR (maxAcross, c.pointerHalfWidth, tolerance);
        EXPECT_TRUE (tipFound) << "no point at the tip";
    }

    TEST (RotarySlider, DrawsTrackGlowValueArcKnobOutlineAndPointerInOrder)
    {
        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.name);

            // An arc of radius 0 is an empty path, which the framework does not stroke.
            const bool hasArcs = c.arcRadius > 0.0f;
            // Each fill colour must come directly before the shape it paints, so order and colour
            // are checked together. The second value is 0 where only the kind matters.
            std::vector<std::pair<Kind, uint32_t>> expected {
                { Kind::setFill, track },   { Kind::strokePath, 0 },
                { Kind::setFill, glow },    { Kind::strokePath, 0 },
                { Kind::setFill, accent },  { Kind::strokePath, 0 },
                { Kind::setFill, knob },    { Kind::fillEllipse, 0 },
                { Kind::setFill, outline }, { Kind::drawEllipse, 0 },
                { Kind::setFill, accentLight }, { Kind::fillPath, 0 },
            };

            // Without arcs only the three strokes go; their setFill calls stay, so nine calls are
            // expected instead of twelve.
            if (! hasArcs)
                expected.erase (std::remove_if (expected.begin(), expected.end(),
                                                [] (const auto& e) { return e.first == Kind::strokePath; }),
                                expected.end());

            const auto calls = record (c);
            ASSERT_EQ (calls.size(), expected.size());

            for (size_t i = 0; i < calls.size(); ++i)
            {
                // The name is printed too, so an unexpected Kind::other call says which call it
                // was.
                EXPECT_EQ (calls[i].kind, expected[i].first) << "call " << i << " " << calls[i].name;

                if (calls[i].kind == Kind::setFill)
                {
                    EXPECT_EQ (calls[i].colour.getARGB(), expected[i].second)
                        << "call " << i << " is 0x" << calls[i].colour.toString();
                }
            }
        }
    }

    TEST (RotarySlider, PutsEveryShapeWhereItsGeometrySays)
    {
        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.name);

            std::vector<Call> strokes, shapes;

            // Fills are left out because the test above checks them. strokes gets the three arcs
            // and shapes gets the knob, its rim and the pointer, in drawing order.
            for (const auto& call : record (c))
                if (call.kind != Kind::setFill)
                    (call.kind == Kind::strokePath ? strokes : shapes).push_back (call);

            if (c.arcRadius > 0.0f)
            {
                // Glow and value arc both run from trackStart to valueEnd; the glow is twice as
                // thick.
                const struct { const char* name; Point end; float thickness; } arcs[] = {
                    { "track", c.trackEnd, c.lineWidth },
                    { "glow", c.valueEnd, c.lineWidth * 2.0f },
                    { "value arc", c.valueEnd, c.lineWidth },
                };

                ASSERT_EQ (strokes.size(), std::size (arcs));

                for (size_t i = 0; i < strokes.size(); ++i)
                {
                    SCOPED_TRACE (arcs[i].name);
                    expectArc (strokes[i], c, arcs[i].end, arcs[i].thickness);
                }

                // Equal paths mean the glow follows the value arc exactly and differs only in
                // stroke width.
                EXPECT_EQ (strokes[1].path, strokes[2].path) << "the glow lies under the value arc";
            }
            else
            {
                EXPECT_TRUE (strokes.empty());
            }

            // The knob's fill, its outline and the pointer remain even when the area is too small
            // for arcs.
            ASSERT_EQ (shapes.size(), 3u);
            const auto& body = shapes[0];
            const auto& rim = shapes[1];

            for (const auto* square : { &body, &rim })
            {
                EXPECT_TRUE (near (square->area.getPosition(), c.knob.getPosition()));
                EXPECT_NEAR (square->area.getWidth(), c.knob.getWidth(), tolerance);
                EXPECT_NEAR (square->area.getHeight(), c.knob.getHeight(), tolerance);
            }

            // The rim is expected at exactly 1 pixel, whatever the slider's size.
            EXPECT_EQ (rim.thickness, 1.0f);
            expectPointer (shapes[2], c);
        }
    }

    // At the middle the bar is only moved, not turned.
    TEST (RotarySlider, PointerAtTheMiddleStandsStraightUpAboveTheCentre)
    {
        // The pointer is the last recorded call. At angle 0 it spans 50 ± 2.2528 across and runs
        // from 21.8118 down to 50 - 12.6847 = 37.3153.
        const auto calls = record (cases[0]);
        const auto bounds = calls.back().path.getBounds();

        EXPECT_NEAR (bounds.getX(), 47.7472f, tolerance);
        EXPECT_NEAR (bounds.getRight(), 52.2528f, tolerance);
        EXPECT_NEAR (bounds.getY(), 21.8118f, tolerance);
        EXPECT_NEAR (bounds.getBottom(), 37.3153f, tolerance);
    }

    TEST (RotarySlider, IgnoresTheSlidersStateAndEveryColourSetOnItOrTheLookAndFeel)
    {
        const auto& c = cases[0];

        kel::ui::KelLookAndFeel lookAndFeel;
        juce::Slider slider (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);
        // Disabling the slider and setting every related colour to red on the slider and blue on
        // the look-and-feel must change nothing in the recording.
        slider.setEnabled (false);

        for (const auto id : { juce::Slider::rotarySliderFillColourId, juce::Slider::rotarySliderOutlineColourId,
                               juce::Slider::thumbColourId, juce::Slider::trackColourId, juce::Slider::backgroundColourId })
        {
            slider.setColour (id, juce::Colours::red);
            lookAndFeel.setColour (id, juce::Colours::blue);
        }

        // Call's operator== compares every field, so colours, geometry and order must all match
        // the default recording.
        EXPECT_TRUE (record (c, slider, lookAndFeel) == record (c));
    }

    //==============================================================================
    // Real pixels: the slider drawn four times over into an image, as on a high-density display,
    // so that every probed pixel lies wholly inside one shape.

    constexpr int pixelScale = 4;

    // Renders one case into an image pixelScale times the area, filled with background first so
    // the translucent glow blends over a known colour. The inner scope ends the Graphics before
    // the image is saved and returned.
    juce::Image render (const Case& c, juce::Rectangle<int> imageArea, const char* fileName)
    {
        juce::Image image (juce::Image::ARGB, imageArea.getWidth() * pixelScale,
                           imageArea.getHeight() * pixelScale, true, juce::SoftwareImageType());
        {
            juce::Graphics g (image);
            g.fillAll (juce::Colour (background));
            // The scale comes after the fill, so the background covers the whole image while each
            // slider unit becomes a 4 x 4 block.
            g.addTransform (juce::AffineTransform::scale ((float) pixelScale));

            kel::ui::KelLookAndFeel lookAndFeel;
            juce::Slider slider (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);
            lookAndFeel.drawRotarySlider (g, c.area.getX(), c.area.getY(), c.area.getWidth(), c.area.getHeight(),
                                          c.position, startAngle, endAngle, slider);
        }

        kel::test::savePicture (image, fileName);
        return image;
    }

    ::testing::AssertionResult colourIs (juce::Colour actual, juce::Colour expected, int channelTolerance)
    {
        // A channel fails when it differs by more than channelTolerance, so 0 demands an exact
        // match.
        const auto off = [&] (juce::uint8 a, juce::uint8 b) { return std::abs ((int) a - (int) b) > channelTolerance; };

        if (off (actual.getAlpha(), expected.getAlpha()) || off (actual.getRed(), expected.getRed())
            || off (actual.getGreen(), expected.getGreen()) || off (actual.getBlue(), expected.getBlue()))
            return ::testing::AssertionFailure() << "0x" << actual.toString() << " instead of 0x" << expected.toString();

        return ::testing::AssertionSuccess();
    }

    TEST (RotarySlider, PaintsEachShapeInItsThemeColour)
    {
        // The glow is translucent: what shows is the background through it.
        const auto glowOverBackground = juce::Colour (background).overlaidWith (juce::Colour (glow));

        // Probe positions are in image pixels, four per area unit. In the first picture (200, 200)
        // is the centre (50, 50), and (200, 120) lies at y = 30, inside the pointer's span from
        // 21.8 to 37.3.
        struct Probe { const char* what; int x, y; juce::Colour colour; int channelTolerance; };
        struct Picture { const Case& slider; juce::Rectangle<int> imageArea; const char* fileName; std::vector<Probe> probes; };

        // Here 3 o'clock probes sit on the pixel row just above the centre line. x = 360 is 90
        // units, on the track centred at 90.48 with half-width 3.52. x = 17 is 4.25, inside the
        // glow's half-width of 7.04 around 9.52 but outside the value arc's 3.52.
        const Picture pictures[] = {
            { cases[0], { 0, 0, 100, 100 }, "rotary-middle.png", {
                { "knob body at the centre", 200, 200, juce::Colour (knob), 0 },
                { "pointer above the centre", 200, 120, juce::Colour (accentLight), 0 },
                { "knob outline at 3 o'clock", 328, 199, juce::Colour (outline), 0 },
                { "track at 3 o'clock", 360, 199, juce::Colour (track), 0 },
                { "value arc at 9 o'clock", 39, 199, juce::Colour (accent), 0 },
                { "glow outside the value arc", 17, 199, glowOverBackground, 2 },
                { "glow inside the value arc", 60, 199, glowOverBackground, 2 },
                { "no glow outside the track", 382, 199, juce::Colour (background), 0 },
                { "no glow inside the track", 340, 199, juce::Colour (background), 0 },
                { "corner", 0, 0, juce::Colour (background), 0 } } },
            { cases[1], { 0, 0, 100, 100 }, "rotary-end.png", {
                { "knob body at the centre", 200, 200, juce::Colour (knob), 0 },
                { "pointer towards 4:30", 257, 257, juce::Colour (accentLight), 0 },
                { "value arc at 3 o'clock", 360, 199, juce::Colour (accent), 0 },
                { "glow outside the value arc at 3 o'clock", 382, 199, glowOverBackground, 2 } } },
            { cases[2], { 0, 0, 100, 100 }, "rotary-start.png", {
                { "knob body at the centre", 200, 200, juce::Colour (knob), 0 },
                { "pointer towards 7:30", 141, 257, juce::Colour (accentLight), 0 },
                { "track at 9 o'clock", 39, 199, juce::Colour (track), 0 },
                { "no glow at 9 o'clock", 17, 199, juce::Colour (background), 0 } } },
            { cases[3], { 0, 0, 120, 90 }, "rotary-wide.png", {
                { "knob body at the centre", 240, 200, juce::Colour (knob), 0 },
                { "pointer above the centre", 240, 156, juce::Colour (accentLight), 0 },
                { "track at 3 o'clock", 328, 199, juce::Colour (track), 0 },
                { "value arc at 9 o'clock", 151, 199, juce::Colour (accent), 0 },
                { "value arc at 12 o'clock", 240, 108, juce::Colour (accent), 0 },
                { "nothing left of the knob", 80, 199, juce::Colour (background), 0 } } },
        };

        for (const auto& picture : pictures)
        {
            SCOPED_TRACE (picture.fileName);
            const auto image = render (picture.slider, picture.imageArea, picture.fileName);

            // The probe's description and position are printed so a failing pixel can be found in
            // the saved picture.
            for (const auto& probe : picture.probes)
                EXPECT_TRUE (colourIs (image.getPixelAt (probe.x, probe.y), probe.colour, probe.channelTolerance))
                    << probe.what << " at (" << probe.x << ", " << probe.y << ")";
        }
    }
}
