/*
 * Tests for the tuner editor, built on three probes. publish drives a real TunerProcessor with a
 * synthetic two-impulse buffer so that it reports a chosen frequency. render paints the editor
 * into a software image that pixel checks then read. drawnTexts replays paint into a
 * RecordingContext to recover each text's fill colour, font, transform and glyphs. The pixel tests
 * pin the window's geometry (track, centre line, marker and rows) at 460 by 340 and at 300 by 200,
 * while the text test compares every drawn string with what juce::Graphics::drawText produces for
 * the expected font and area. A RepaintRecorder installed as the cached image counts how each
 * timer tick asks for repainting.
 */
#include "RecordingContext.h"
#include "TestOutput.h"
#include "TestProcessor.h"
#include "editor/TunerEditor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace
{
    // Theme colours as painted.
    const juce::Colour background { 0xff0c0c0e }, track { 0xff26262b }, textColour { 0xffeceae6 },
                       textDim { 0xffa6988a }, textFaint { 0xff6f6357 }, accent { 0xffe8b24c },
                       teal { 0xff37b9a8 }, accentLight { 0xfff3d38a }, red { 0xffff5c4d };

    /** Makes the processor publish a frequency the way it publishes any: an analysis whose best
        lag is 100 samples, at a sample rate of 100 times the frequency. */
    void publish (TunerProcessor& processor, double frequency)
    {
        // Choosing the sample rate as 100 times the frequency makes a lag of 100 samples mean
        // exactly that frequency: for 440 Hz the rate is 44000 Hz, and 44000 / 100 = 440.
        processor.prepareToPlay (frequency * 100.0, 512);
        juce::AudioBuffer<float> buffer (2, kel::test::frame);
        buffer.clear();

        for (int channel = 0; channel < 2; ++channel)
        {
            // Two unit impulses 100 samples apart, identical on both channels, so the only
            // periodicity in the otherwise silent frame is that lag.
            buffer.setSample (channel, 500, 1.0f);
            buffer.setSample (channel, 600, 1.0f);
        }

        juce::MidiBuffer midi;
        processor.processBlock (buffer, midi);
    }

    // Equal-tempered offset from 440 Hz: 1200 cents doubles it to 880 Hz, and +5 cents gives about
    // 441.27 Hz.
    double centsAboveA4 (double cents) { return 440.0 * std::pow (2.0, cents / 1200.0); }

    juce::Image render (TunerEditor& editor, const juce::String& fileName)
    {
        // A cleared ARGB image of the editor's current size; the Graphics is scoped so that it is
        // destroyed before the image is saved and returned.
        juce::Image image (juce::Image::ARGB, editor.getWidth(), editor.getHeight(), true, juce::SoftwareImageType());
        {
            juce::Graphics g (image);
            editor.paintEntireComponent (g, false);
        }
        kel::test::savePicture (image, fileName);
        return image;
    }

    /** Pixels of an area within a tolerance of a colour: small text is all anti-aliased edges. */
    int countPixels (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour, int tolerance = 0)
    {
        // Only red, green and blue are compared, each within the tolerance, and alpha is ignored;
        // with tolerance 24, a red of 0xe0 still matches accent's 0xe8.
        const auto near = [tolerance] (juce::uint8 a, juce::uint8 b) { return std::abs ((int) a - (int) b) <= tolerance; };
        int count = 0;

        for (int y = area.getY(); y < area.getBottom(); ++y)
        {
            for (int x = area.getX(); x < area.getRight(); ++x)
            {
                const auto pixel = image.getPixelAt (x, y);
                count += near (pixel.getRed(), colour.getRed()) && near (pixel.getGreen(), colour.getGreen())
                             && near (pixel.getBlue(), colour.getBlue()) ? 1 : 0;
            }
        }

        return count;
    }

    // Per-channel slack used wherever small anti-aliased text is counted; the large note text and
    // flat shapes are matched with no tolerance.
    constexpr int smallTextTolerance = 24;

    // Reaches the timer that the editor keeps to itself, as the framework does.
    juce::Timer& timerOf (TunerEditor& editor) { return *(juce::Timer*) &editor; }

    /** Stands in for a component's cached image to see which repaints the component asks for. */
    struct RepaintRecorder : juce::CachedComponentImage
    {
        void paint (juce::Graphics&) override {}
        // Counts each request to invalidate the whole component; invalidate below counts requests
        // for only part of it.
        bool invalidateAll() override { ++whole; return true; }
        bool invalidate (const juce::Rectangle<int>&) override { ++partial; return true; }
        void releaseResources() override {}

        // Both counters start at zero and only grow, so tests compare differences or expect zero.
        int whole = 0, partial = 0;
    };

    /** A text as paint drew it: its colour and font, where it went and the glyphs it became. */
    struct DrawnText
    {
        // The fill in force when the glyphs were drawn, taken from the most recent setFill call
        // before them.
        juce::Colour colour;
        juce::Font font;
        // Identifies one text: runs drawn with the same transform are merged into one entry.
        juce::AffineTransform transform;
        std::vector<uint16_t> glyphs;
        std::vector<juce::Point<float>> positions;
    };

    /** The texts that a piece of drawing code draws, in order. */
    std::vector<DrawnText> drawnTexts (const std::function<void (juce::Graphics&)>& draw)
    {
        // Drawing goes into the recording context, and the Graphics is destroyed before the
        // recorded calls are read.
        RecordingContext context;
        {
            juce::Graphics g (context);
            draw (g);
        }

        std::vector<DrawnText> texts;
        // The fill is carried forward between calls; a glyph run drawn before any setFill gets a
        // default-constructed Colour.
        juce::Colour colour;

        for (const auto& call : context.calls)
        {
            using Kind = RecordingContext::Call::Kind;

            if (call.kind == Kind::setFill)
                colour = call.colour;

            if (call.kind != Kind::drawGlyphs)
                continue;

            // Glyphs that a font lacks come from a fallback font in a run of their own, in the same place.
            if (texts.empty() || texts.back().transform != call.transform)
                texts.push_back ({ colour, call.font, call.transform, {}, {} });

            // Runs that share a transform are concatenated, so one DrawnText holds the glyphs and
            // positions of all its fallback runs, in call order.
            auto& text = texts.back();
            text.glyphs.insert (text.glyphs.end(), call.glyphs.begin(), call.glyphs.end());
            text.positions.insert (text.positions.end(), call.positions.begin(), call.positions.end());
        }

        return texts;
    }

    /** A text as the window must draw it. */
    struct ExpectedText
    {
        juce::String text;
        juce::Rectangle<float> area;
        juce::String typeface;
        juce::String style;
        float height;
        juce::Colour colour;
        juce::Justification justification;
    };

    /** The expected text as the framework draws it: its glyphs, their places and the area's offset. */
    DrawnText reference (const ExpectedText& expected)
    {
        // Builds the font from the same name, style and height as the expected text, so the
        // reference differs from paint only if paint used other arguments.
        const juce::Font font (juce::FontOptions{}.withName (expected.typeface).withStyle (expected.style).withHeight (expected.height));

        // Draws through drawText with truncation on and keeps the first text; at throws if the
        // drawing produced no glyphs at all.
        return drawnTexts ([&] (juce::Graphics& g)
        {
            g.setFont (font);
            g.drawText (expected.text, expected.area, expected.justification, true);
        }).at (0);
    }

    TEST (Editor, IsAFixedWindowWithItsOwnLookAndFeelAndA50msTimer)
    {
        TunerProcessor processor;
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
        auto* tuner = dynamic_cast<TunerEditor*> (editor.get());
        ASSERT_NE (tuner, nullptr);

        EXPECT_EQ (editor->getWidth(), 460);
        EXPECT_EQ (editor->getHeight(), 340);
        EXPECT_FALSE (editor->isResizable());
        // No child components: everything visible is painted by the editor itself.
        EXPECT_EQ (editor->getNumChildComponents(), 0);
        EXPECT_NE (dynamic_cast<kel::ui::KelLookAndFeel*> (&editor->getLookAndFeel()), nullptr);
        EXPECT_NE (&editor->getLookAndFeel(), &juce::LookAndFeel::getDefaultLookAndFeel());
        // The timer is already running once createEditor returns, at a 50 ms interval.
        EXPECT_TRUE (timerOf (*tuner).isTimerRunning());
        EXPECT_EQ (timerOf (*tuner).getTimerInterval(), 50);
    }

    TEST (Editor, EachTickRepaintsTheWholeWindowEvenWhenNothingChanged)
    {
        TunerProcessor processor;
        TunerEditor editor (processor);
        // The editor is given this recorder as its cached image; the pointer is kept only to read
        // the counters.
        auto* recorder = new RepaintRecorder();
        editor.setCachedComponentImage (recorder);
        editor.setVisible (true);
        // The count is taken after setVisible, which may already ask for a whole repaint of its
        // own.
        const auto before = recorder->whole;

        // The callback is called directly rather than through the message loop, so each tick must
        // add exactly one whole invalidation and no partial one.
        for (int tick = 0; tick < 3; ++tick)
            timerOf (editor).timerCallback();

        EXPECT_EQ (recorder->whole - before, 3);
        EXPECT_EQ (recorder->partial, 0);
    }

    TEST (Editor, EveryOpeningBuildsANewEditor)
    {
        TunerProcessor processor;
        std::unique_ptr<juce::AudioProcessorEditor> first (processor.createEditor());
        std::unique_ptr<juce::AudioProcessorEditor> second (processor.createEditor());

        EXPECT_NE (first.get(), second.get());
        // Each editor carries its own look-and-feel object rather than sharing one.
        EXPECT_NE (&first->getLookAndFeel(), &second->getLookAndFeel());
    }

    TEST (Painting, WithoutAPitchShowsThePromptAndNoMarker)
    {
        TunerProcessor processor;
        TunerEditor editor (processor);
        const auto image = render (editor, "tuner-no-pitch.png");

        EXPECT_EQ (image.getPixelAt (5, 5), background);
        EXPECT_EQ (image.getPixelAt (230, 300), background);             // below the readout row
        EXPECT_GT (countPixels (image, { 20, 16, 60, 14 }, accent, smallTextTolerance), 0);      // "KEL"
        EXPECT_GT (countPixels (image, { 20, 28, 360, 30 }, textColour, smallTextTolerance), 0); // "TUNER"
        EXPECT_GT (countPixels (image, { 20, 58, 360, 16 }, textFaint, smallTextTolerance), 0);  // "Chromatic tuner"

        // Along the track's row at y 212, x 100 and x 233 show plain track, 233 being just right
        // of centre where an in-tune marker would sit; the centre line at x 230 spans at least y
        // 197 to 227 and is narrow enough that x 227 is background.
        EXPECT_EQ (image.getPixelAt (100, 212), track);
        EXPECT_EQ (image.getPixelAt (233, 212), track);                   // where a marker would be
        EXPECT_EQ (image.getPixelAt (230, 197), textFaint);
        EXPECT_EQ (image.getPixelAt (230, 212), textFaint);
        EXPECT_EQ (image.getPixelAt (230, 227), textFaint);
        EXPECT_EQ (image.getPixelAt (227, 200), background);

        const juce::Rectangle<int> noteRow { 18, 82, 424, 100 }, readoutRow { 18, 242, 424, 24 };
        EXPECT_GT (countPixels (image, noteRow, textColour), 50);         // "--"
        // No teal in the note row: the placeholder is drawn in the plain text colour.
        EXPECT_EQ (countPixels (image, noteRow, teal), 0);
        EXPECT_GT (countPixels (image, readoutRow, textDim, smallTextTolerance), 0); // "play a note…"
    }

    TEST (Painting, DrawsEachTextInItsFontColourAndPlace)
    {
        const auto sans = juce::Font::getDefaultSansSerifFontName(), mono = juce::Font::getDefaultMonospacedFontName();
        const auto left = juce::Justification::left, centred = juce::Justification::centred;
        const juce::Rectangle<float> noteRow { 18, 82, 424, 100 }, readoutRow { 18, 242, 424, 24 };

        // The header texts come first in drawing order for every scene, followed by each scene's
        // two lower texts.
        const ExpectedText header[] = {
            { "KEL",             { 20, 16, 60, 14 },  mono, "Bold",    11.0f, accent,     left },
            { "TUNER",           { 20, 28, 360, 30 }, sans, "Bold",    22.0f, textColour, left },
            { "Chromatic tuner", { 20, 58, 360, 16 }, sans, "Regular", 11.0f, textFaint,  left },
        };

        struct Scene { const char* name; double frequency; std::vector<ExpectedText> below; };

        // Frequency 0 means nothing is published, leaving the processor with no pitch; A4 at 440
        // Hz is in tune, so its name is teal and the readout shows +0 cents.
        const Scene scenes[] = {
            { "no pitch", 0.0, { { "--", noteRow, sans, "Bold", 72.0f, textColour, centred },
                                 { juce::String::fromUTF8 ("play a note\xe2\x80\xa6"), readoutRow, mono, "Bold", 12.0f, textDim, centred } } },
            { "A4", 440.0, { { "A4", noteRow, sans, "Bold", 72.0f, teal, centred },
                             { "440.0 Hz   +0 cents", readoutRow, mono, "Bold", 12.0f, textDim, centred } } },
        };

        for (const auto& scene : scenes)
        {
            // A fresh processor for each scene, so no earlier publication carries over; the editor
            // is built after publishing.
            TunerProcessor processor;

            if (scene.frequency > 0.0)
                publish (processor, scene.frequency);

            TunerEditor editor (processor);
            const auto texts = drawnTexts ([&editor] (juce::Graphics& g) { editor.paint (g); });

            std::vector<ExpectedText> expectedTexts (std::begin (header), std::end (header));
            expectedTexts.insert (expectedTexts.end(), scene.below.begin(), scene.below.end());
            // drawnTexts merges fallback runs, so one entry per string is expected; a count
            // mismatch stops this scene before indexing.
            ASSERT_EQ (texts.size(), expectedTexts.size()) << scene.name;

            for (size_t i = 0; i < texts.size(); ++i)
            {
                const auto& drawn = texts[i];
                const auto& expected = expectedTexts[i];
                SCOPED_TRACE (juce::String (scene.name) + ": " + expected.text);

                // Compared exactly, including the height as a float.
                EXPECT_EQ (drawn.colour, expected.colour);
                EXPECT_EQ (drawn.font.getTypefaceName(), expected.typeface);
                EXPECT_EQ (drawn.font.getTypefaceStyle(), expected.style);
                EXPECT_EQ (drawn.font.getHeight(), expected.height);

                // The same glyphs in the same places: the same string in the same area, justified the same way.
                const auto same = reference (expected);
                // The transform carries the area's offset and the positions carry the justified
                // layout, so together they pin both the area and the justification.
                EXPECT_EQ (drawn.transform, same.transform);
                EXPECT_EQ (drawn.glyphs, same.glyphs);
                EXPECT_EQ (drawn.positions, same.positions);
            }
        }
    }

    TEST (Painting, MarkerAndNoteFollowTheCents)
    {
        // meter is the marker's place on the track from -1 to 1; in the cents rows it is cents /
        // 50, so +20 cents gives 0.4.
        struct Row { const char* name; double frequency; float meter; juce::Colour marker; bool noteInTeal; };

        // Within ±5 cents the marker is teal, from ±6 to ±20 it is accentLight, and from ±21 on it
        // is red; only the teal band draws the note in teal.
        const Row rows[] = {
            { "0", centsAboveA4 (0), 0.0f, teal, true },
            { "+5", centsAboveA4 (5), 0.1f, teal, true },
            { "-5", centsAboveA4 (-5), -0.1f, teal, true },
            { "+6", centsAboveA4 (6), 0.12f, accentLight, false },
            { "-6", centsAboveA4 (-6), -0.12f, accentLight, false },
            { "+20", centsAboveA4 (20), 0.4f, accentLight, false },
            { "-20", centsAboveA4 (-20), -0.4f, accentLight, false },
            { "+21", centsAboveA4 (21), 0.42f, red, false },
            { "-21", centsAboveA4 (-21), -0.42f, red, false },
            { "+50", 452.8, 1.0f, red, false },
            { "-50", 427.5, -1.0f, red, false },
        };

        const juce::Rectangle<int> noteRow { 18, 82, 424, 100 };

        for (const auto& row : rows)
        {
            SCOPED_TRACE (row.name);
            TunerProcessor processor;
            // Published before the editor is built, each row with its own processor.
            publish (processor, row.frequency);
            TunerEditor editor (processor);
            const auto image = render (editor, juce::String ("tuner-") + row.name + "-cents.png");

            // The marker is 8 wide and reaches 4 above and below the track.
            const auto markerCentre = (int) std::floor (230.0f + 182.0f * row.meter);
            // The marker's centre is x = floor(230 + 182 q): for +20 cents, 230 + 72.8 = 302.8
            // gives 302. It is filled at y 200, 212 and 224 and absent at y 195, above its reach.
            EXPECT_EQ (image.getPixelAt (markerCentre, 200), row.marker);
            EXPECT_EQ (image.getPixelAt (markerCentre, 212), row.marker);
            EXPECT_EQ (image.getPixelAt (markerCentre, 224), row.marker);
            EXPECT_EQ (image.getPixelAt (markerCentre, 195), background);
            // Six pixels left of centre at y 200 lies above the track, so it shows background, or
            // the centre line if that column is x 230.
            EXPECT_EQ (image.getPixelAt (markerCentre - 6, 200), markerCentre - 6 == 230 ? textFaint : background);
            EXPECT_EQ (image.getPixelAt (230, 197), textFaint);

            // Both edges, mid-track: the marker covers x to x + 8 with x = 226 + 182 q, its edge
            // pixels in part; the whole pixels just outside it show what lies beneath.
            const auto markerLeft = 226.0f + 182.0f * row.meter;
            // What lies under the marker: the centre line at x 230, the track on x 48 to 411 (that
            // is, 230 ± 182), and background beyond.
            const auto beneath = [] (int x) { return x == 230 ? textFaint : x >= 48 && x < 412 ? track : background; };
            // For +20 cents markerLeft is 298.8, so the first and last whole pixels inside are 299
            // and 305, and the whole pixels outside are 297 and 307; at +50 it is 408, so 416
            // falls past the track's end and must be background.
            const auto firstInside = (int) std::ceil (markerLeft), lastInside = (int) std::floor (markerLeft + 8.0f) - 1;
            const auto leftOutside = (int) std::floor (markerLeft) - 1, rightOutside = (int) std::ceil (markerLeft + 8.0f);
            EXPECT_EQ (image.getPixelAt (firstInside, 212), row.marker) << "x " << firstInside;
            EXPECT_EQ (image.getPixelAt (lastInside, 212), row.marker) << "x " << lastInside;
            EXPECT_EQ (image.getPixelAt (leftOutside, 212), beneath (leftOutside)) << "x " << leftOutside;
            EXPECT_EQ (image.getPixelAt (rightOutside, 212), beneath (rightOutside)) << "x " << rightOutside;

            // More than 50 exactly matching pixels in the note row shows which colour the note
            // name was drawn in.
            EXPECT_EQ (countPixels (image, noteRow, teal) > 50, row.noteInTeal);
            EXPECT_EQ (countPixels (image, noteRow, textColour) > 50, ! row.noteInTeal);
        }
    }

    TEST (Painting, ASmallerWindowShrinksTheRowsInOrder)
    {
        TunerProcessor processor;
        TunerEditor editor (processor);
        // At 300 by 200 the centre line moves to x 150 and starts at y 196, and the note row
        // narrows to span x 18 to 282.
        editor.setSize (300, 200);

        const auto empty = render (editor, "tuner-300x200-no-pitch.png");
        EXPECT_EQ (empty.getPixelAt (150, 196), textFaint);  // the centre line, from y 196
        EXPECT_EQ (empty.getPixelAt (150, 199), textFaint);
        EXPECT_EQ (empty.getPixelAt (150, 195), background);
        EXPECT_EQ (empty.getPixelAt (147, 199), background);
        EXPECT_GT (countPixels (empty, { 18, 82, 264, 100 }, textColour), 50);

        // Publishing after the editor already exists still shows in the next render, with no timer
        // tick in between.
        publish (processor, 440.0);
        const auto inTune = render (editor, "tuner-300x200-a4.png");
        EXPECT_EQ (inTune.getPixelAt (150, 198), teal);        // marker from x 146, y 198
        EXPECT_EQ (inTune.getPixelAt (150, 199), teal);
        EXPECT_EQ (inTune.getPixelAt (144, 199), background);
        EXPECT_GT (countPixels (inTune, { 18, 82, 264, 100 }, teal), 50);
    }
}
