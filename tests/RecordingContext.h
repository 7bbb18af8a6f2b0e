/*
 * Stands behind juce::Graphics in place of a renderer so that drawing code can be checked call by
 * call, in the order the calls arrive. The kinds the tests inspect in detail store their arguments
 * in a Call of their own kind. Any other state or drawing call becomes Kind::other with only its
 * name. Clip and visibility queries return fixed, permissive answers so that juce::Graphics never
 * skips a shape as invisible. setFont is held as private state and copied into each drawGlyphs
 * record rather than logged.
 */
#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

/** A graphics context that draws nothing and keeps a list of what it was asked to draw, with the
    arguments exactly as juce::Graphics passes them on. Calls that drawing code is not expected to
    make are kept too, by name, so that a test sees them. */
class RecordingContext : public juce::LowLevelGraphicsContext
{
public:
    // One recorded call. Only the fields its kind uses are set and the rest keep their defaults,
    // so two calls of one kind compare equal only when their recorded arguments match.
    struct Call
    {
        enum class Kind { setFill, strokePath, fillPath, fillEllipse, drawEllipse, drawGlyphs, other };

        Kind kind = Kind::other;
        juce::String name;                          // for Kind::other
        juce::Colour colour;                        // setFill with a plain colour
        juce::Path path;                            // strokePath, fillPath
        // PathStrokeType needs a thickness to be built, so zero is given here; a strokePath call
        // overwrites it.
        juce::PathStrokeType stroke { 0.0f };       // strokePath
        juce::AffineTransform transform;            // strokePath, fillPath, drawGlyphs
        juce::Rectangle<float> area;                // fillEllipse, drawEllipse
        float thickness = 0.0f;                     // drawEllipse
        juce::Font font { juce::FontOptions{} };    // drawGlyphs: the font they are drawn in
        std::vector<uint16_t> glyphs;               // drawGlyphs
        std::vector<juce::Point<float>> positions;  // drawGlyphs

        // Every field is compared, not just those of the kind, which works because unused fields
        // stay at their defaults. Thickness is compared exactly through juce::exactlyEqual.
        bool operator== (const Call& other) const
        {
            return kind == other.kind && name == other.name && colour == other.colour
                && path == other.path && stroke == other.stroke && transform == other.transform
                && area == other.area && juce::exactlyEqual (thickness, other.thickness)
                && font == other.font && glyphs == other.glyphs && positions == other.positions;
        }
    };

    // Public so tests read the record directly. The context only appends to it and never clears
    // it.
    std::vector<Call> calls;

    bool isVectorDevice() const override { return false; }

    void setOrigin (juce::Point<int>) override                                   { other ("setOrigin"); }
    void addTransform (const juce::AffineTransform&) override                    { other ("addTransform"); }
    float getPhysicalPixelScaleFactor() const override                           { return 1.0f; }

    // Clipping reports a non-empty result, so juce::Graphics goes on to the drawing calls that
    // follow.
    bool clipToRectangle (const juce::Rectangle<int>&) override                  { other ("clipToRectangle"); return true; }
    bool clipToRectangleList (const juce::RectangleList<int>&) override          { other ("clipToRectangleList"); return true; }
    void excludeClipRectangle (const juce::Rectangle<int>&) override             { other ("excludeClipRectangle"); }
    void clipToPath (const juce::Path&, const juce::AffineTransform&) override   { other ("clipToPath"); }
    void clipToImageAlpha (const juce::Image&, const juce::AffineTransform&) override { other ("clipToImageAlpha"); }
    // The clip is a huge area that intersects everything. Callers that test visibility before
    // drawing therefore never leave a shape out.
    bool clipRegionIntersects (const juce::Rectangle<int>&) override             { return true; }
    juce::Rectangle<int> getClipBounds() const override                          { return { -100000, -100000, 200000, 200000 }; }
    bool isClipEmpty() const override                                            { return false; }

    void saveState() override                                                    { other ("saveState"); }
    void restoreState() override                                                 { other ("restoreState"); }
    void beginTransparencyLayer (float) override                                 { other ("beginTransparencyLayer"); }
    void endTransparencyLayer() override                                         { other ("endTransparencyLayer"); }

    void setFill (const juce::FillType& fill) override
    {
        // A gradient or image fill has no single colour to record, so it is logged as other under
        // its own name, and a test expecting setFill at that point fails.
        if (! fill.isColour())
            return other ("setFill (not a colour)");

        add (Call::Kind::setFill).colour = fill.colour;
    }

    void setOpacity (float) override                                             { other ("setOpacity"); }
    void setInterpolationQuality (juce::Graphics::ResamplingQuality) override    { other ("setInterpolationQuality"); }

    void fillAll() override                                                      { other ("fillAll"); }
    void fillRect (const juce::Rectangle<int>&, bool) override                   { other ("fillRect"); }
    void fillRect (const juce::Rectangle<float>&) override                       { other ("fillRect"); }
    void fillRectList (const juce::RectangleList<float>&) override               { other ("fillRectList"); }
    void drawRect (const juce::Rectangle<float>&, float) override                { other ("drawRect"); }

    void fillPath (const juce::Path& path, const juce::AffineTransform& transform) override
    {
        auto& c = add (Call::Kind::fillPath);
        c.path = path;
        c.transform = transform;
    }

    void strokePath (const juce::Path& path, const juce::PathStrokeType& stroke,
                     const juce::AffineTransform& transform) override
    {
        auto& c = add (Call::Kind::strokePath);
        c.path = path;
        c.stroke = stroke;
        c.transform = transform;
    }

    void drawImage (const juce::Image&, const juce::AffineTransform&) override  { other ("drawImage"); }
    void drawLine (const juce::Line<float>&) override                            { other ("drawLine"); }
    void drawLineWithThickness (const juce::Line<float>&, float) override        { other ("drawLineWithThickness"); }

    // Font changes leave no entry in calls; they only change the font that later drawGlyphs
    // records copy.
    void setFont (const juce::Font& f) override                                  { font = f; }
    const juce::Font& getFont() override                                         { return font; }
    void drawGlyphs (juce::Span<const uint16_t> glyphs, juce::Span<const juce::Point<float>> positions,
                     const juce::AffineTransform& transform) override
    {
        auto& c = add (Call::Kind::drawGlyphs);
        c.font = font;
        // The spans only refer to the caller's storage, so the glyphs and positions are copied
        // into vectors that outlive the call.
        c.glyphs.assign (glyphs.begin(), glyphs.end());
        c.positions.assign (positions.begin(), positions.end());
        c.transform = transform;
    }

    void drawRoundedRectangle (const juce::Rectangle<float>&, float, float) override { other ("drawRoundedRectangle"); }
    void fillRoundedRectangle (const juce::Rectangle<float>&, float) override    { other ("fillRoundedRectangle"); }

    void drawEllipse (const juce::Rectangle<float>& area, float thickness) override
    {
        auto& c = add (Call::Kind::drawEllipse);
        c.area = area;
        c.thickness = thickness;
    }

    void fillEllipse (const juce::Rectangle<float>& area) override               { add (Call::Kind::fillEllipse).area = area; }

    uint64_t getFrameId() const override { return 0; }

private:
    // Appends a default Call, sets its kind and returns it for the caller to fill. The reference
    // is only valid until the next push_back, so every caller fills it at once.
    Call& add (Call::Kind kind)
    {
        calls.push_back ({});
        calls.back().kind = kind;
        return calls.back();
    }

    // Records a call by name alone, for anything the tests do not inspect field by field.
    void other (const char* name)                                                { add (Call::Kind::other).name = name; }

    // Current font, starting as a default one, kept so getFont can return a reference and
    // drawGlyphs can copy it.
    juce::Font font { juce::FontOptions{} };
};
