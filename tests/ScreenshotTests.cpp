/*
 * Runs the demo host as a child process under xvfb-run, which plays a steady tone through the
 * built plug-in and saves a PNG of its window, then checks chosen pixels of that image.
 * screenshotOfTone produces the image, and countPixels counts exact colour matches inside a
 * rectangle. The test drives both from a table of tones, each with its expected meter position,
 * marker colour and note colour.
 */
#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

// The demo host plays tones through the built plug-in under a virtual X display; these tests read
// the plug-in's real window back from its screenshot.
namespace
{
    // Opaque ARGB values for the comparisons; pixels are forced to full alpha before comparing, so
    // these must be opaque too.
    const juce::Colour background { 0xff0c0c0e }, teal { 0xff37b9a8 }, accentLight { 0xfff3d38a },
                       red { 0xffff5c4d }, textColour { 0xffeceae6 };

    // Returns an invalid image if the process cannot start, runs past 60 seconds or exits
    // non-zero. Deleting the old file first keeps a screenshot from an earlier run from being
    // loaded and passing.
    juce::Image screenshotOfTone (double frequency, double sampleRate, const juce::String& name)
    {
        const auto file = juce::File (KEL_TEST_OUTPUT_DIR).getChildFile ("window-" + name + ".png");
        file.getParentDirectory().createDirectory();
        file.deleteFile();

        juce::ChildProcess demo;
        const juce::StringArray command { "xvfb-run", "-a", "-s", "-screen 0 1280x1024x24", KEL_TUNER_DEMO,
                                          "--plugin", KEL_TUNER_BUNDLE, "--tone", juce::String (frequency),
                                          "--rate", juce::String (sampleRate),
                                          "--seconds", "1", "--screenshot", file.getFullPathName() };

        if (! demo.start (command) || ! demo.waitForProcessToFinish (60000) || demo.getExitCode() != 0)
            return {};

        return juce::ImageFileFormat::loadFrom (file);
    }

    int countPixels (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour)
    {
        int count = 0;

        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                count += image.getPixelAt (x, y).withAlpha (1.0f) == colour ? 1 : 0;

        return count;
    }

    TEST (Window, ShowsTheTonesPitchOnTheMeter)
    {
        // Each tone's period divides the 2048-sample frame, so every frame the tuner analyses is
        // alike and it publishes exactly the tone's frequency.
        struct Row { const char* name; double frequency, sampleRate; float meter; juce::Colour marker; bool noteInTeal; };

        // Each period is a whole number of samples dividing 2048: 56320 / 440 = 128, 42240 / 82.5
        // = 512, 48000 / 375 = 128.
        const Row rows[] = {
            { "A4", 440.0, 56320.0, 0.0f, teal, true },
            { "A4-plus-12", 443.0, 56704.0, 0.24f, accentLight, false },
            { "A4-minus-32", 432.0, 55296.0, -0.64f, red, false },
            { "E2-plus-2", 82.5, 42240.0, 0.04f, teal, true },   // a guitar's low string
            { "F#4-plus-23", 375.0, 48000.0, 0.46f, red, false },
        };

        for (const auto& row : rows)
        {
            SCOPED_TRACE (row.name);
            const auto image = screenshotOfTone (row.frequency, row.sampleRate, row.name);
            ASSERT_TRUE (image.isValid());
            ASSERT_EQ (image.getBounds(), juce::Rectangle<int> (0, 0, 460, 340));

            // The marker's x is 230 plus 182 per unit of meter, floored: 0.24 gives 230 + 43.68 =
            // 273.68, so 273; -0.64 gives 230 - 116.48 = 113.52, so 113.
            const auto markerCentre = (int) std::floor (230.0f + 182.0f * row.meter);
            EXPECT_EQ (image.getPixelAt (markerCentre, 200).withAlpha (1.0f), row.marker);
            EXPECT_EQ (image.getPixelAt (markerCentre, 224).withAlpha (1.0f), row.marker);
            // Row 195 must still be background, which bounds the marker's top just above row 200.
            EXPECT_EQ (image.getPixelAt (markerCentre, 195).withAlpha (1.0f), background);

            const juce::Rectangle<int> noteRow { 18, 82, 424, 100 };
            // More than 50 matching pixels counts as the note being drawn in that colour; exactly
            // one of teal and the text colour is expected to pass.
            EXPECT_EQ (countPixels (image, noteRow, teal) > 50, row.noteInTeal);
            EXPECT_EQ (countPixels (image, noteRow, textColour) > 50, ! row.noteInTeal);
        }
    }
}
