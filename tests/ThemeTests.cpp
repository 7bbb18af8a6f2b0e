/*
 * Checks the shared theme returned by kel::ui::getTheme. The checks cover its exact colour values
 * and float bit patterns, the declaration order and total size of Theme, and that every caller and
 * thread gets the same address. They also cover the font factories' typeface, style, height limits
 * and default settings. bitsOf and offsetIn let the table-driven test compare floats bit for bit
 * and find member offsets through pointers to members.
 */
#include "ui/Theme.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>

namespace
{
    using kel::ui::Theme;

    // Copies the float's bytes, so the comparison is exact: a value a rounding step away, or -0.0
    // against 0.0, fails where float == might not.
    uint32_t bitsOf (float f)
    {
        uint32_t bits;
        std::memcpy (&bits, &f, sizeof bits);
        return bits;
    }

    template <typename Field>
    std::ptrdiff_t offsetIn (const Theme& theme, Field Theme::* field)
    {
        // The byte distance of the member from the start of the object, reached through a pointer
        // to member, for a member of any type.
        return reinterpret_cast<const char*> (&(theme.*field)) - reinterpret_cast<const char*> (&theme);
    }

    TEST (Theme, HoldsItsSixteenColoursThenEightMetricsInOrderBitForBit)
    {
        struct ColourRow { const char* name; juce::Colour Theme::* field; uint32_t argb; };
        struct MetricRow { const char* name; float Theme::* field; uint32_t bits; };

        const ColourRow colours[] = {
            { "background",  &Theme::background,  0xff0c0c0e },
            { "panel",       &Theme::panel,       0xff141417 },
            { "raised",      &Theme::raised,      0xff1a1a1e },
            { "track",       &Theme::track,       0xff26262b },
            { "outline",     &Theme::outline,     0xff34343b },
            { "accent",      &Theme::accent,      0xffe8b24c },
            { "accentLight", &Theme::accentLight, 0xfff3d38a },
            { "accentDark",  &Theme::accentDark,  0xffc9922f },
            { "rust",        &Theme::rust,        0xff8a2f1c },
            { "teal",        &Theme::teal,        0xff37b9a8 },
            { "tealLight",   &Theme::tealLight,   0xff7fe6d6 },
            { "text",        &Theme::text,        0xffeceae6 },
            { "textDim",     &Theme::textDim,     0xffa6988a },
            { "textFaint",   &Theme::textFaint,   0xff6f6357 },
            { "red",         &Theme::red,         0xffff5c4d },
            { "green",       &Theme::green,       0xff8fcb6e },
        };

        // IEEE 754 single-precision patterns; 0x3e23d70a is the float nearest to 0.16.
        const MetricRow metrics[] = {
            { "cornerRadius",    &Theme::cornerRadius,    0x41400000 },
            { "knobStrokeRatio", &Theme::knobStrokeRatio, 0x3e23d70a },
            { "spacing",         &Theme::spacing,         0x40c00000 },
            { "fontTitle",       &Theme::fontTitle,       0x41b00000 },
            { "fontHeading",     &Theme::fontHeading,     0x41700000 },
            { "fontBody",        &Theme::fontBody,        0x41400000 },
            { "fontSmall",       &Theme::fontSmall,       0x41300000 },
            { "fontCaption",     &Theme::fontCaption,     0x41200000 },
        };

        const auto& theme = kel::ui::getTheme();
        // Starting at -1 lets a first member at offset 0 pass the strictly-greater check.
        std::ptrdiff_t previousOffset = -1;

        for (const auto& row : colours)
        {
            EXPECT_EQ (theme.*row.field, juce::Colour (row.argb)) << row.name << " is 0x" << (theme.*row.field).toString();
            // Offsets must strictly increase across both tables, so the colours come first, in
            // this order, followed by the metrics.
            EXPECT_GT (offsetIn (theme, row.field), previousOffset) << row.name << " is out of order";
            previousOffset = offsetIn (theme, row.field);
        }

        for (const auto& row : metrics)
        {
            EXPECT_EQ (bitsOf (theme.*row.field), row.bits) << row.name << " is " << theme.*row.field;
            EXPECT_GT (offsetIn (theme, row.field), previousOffset) << row.name << " is out of order";
            previousOffset = offsetIn (theme, row.field);
        }

        // The size must equal 16 colours plus 8 floats, so any extra member or padding fails the
        // test.
        EXPECT_EQ (sizeof (Theme), sizeof (juce::Colour) * std::size (colours) + sizeof (float) * std::size (metrics));
    }

    TEST (Theme, IsOneInstanceForEveryCallerAndThread)
    {
        constexpr int numThreads = 8;
        // Threads spin until go is set, so their calls to getTheme overlap as closely as the
        // scheduler allows.
        std::atomic<bool> go { false };
        std::vector<const Theme*> seen (numThreads, nullptr);
        std::vector<std::thread> threads;

        for (int i = 0; i < numThreads; ++i)
            threads.emplace_back ([&, i]
            {
                while (! go.load())
                    std::this_thread::yield();

                // Each thread writes only its own slot, and join makes the writes visible before
                // they are read below.
                seen[(size_t) i] = &kel::ui::getTheme();
            });

        go = true;

        for (auto& t : threads)
            t.join();

        const auto* first = &kel::ui::getTheme();
        // A second call on the main thread must return the same address as the first.
        EXPECT_EQ (&kel::ui::getTheme(), first);

        for (const auto* theme : seen)
            EXPECT_EQ (theme, first);
    }

    TEST (Fonts, TakeTheDefaultTypefacesAtTheirHeightsAndStyles)
    {
        struct Row { const char* name; juce::Font font; const char* typeface; const char* style; float height; };

        // Expected heights show makeFont limiting the height to [0.1, 10000] (0.01 becomes 0.1,
        // 20000 becomes 10000). makeMonoFont keeps any height and is bold in every case.
        const Row rows[] = {
            { "bold title",             kel::ui::makeFont (22.0f, true),      "<Sans-Serif>", "Bold",    22.0f },
            { "regular body",           kel::ui::makeFont (11.0f, false),     "<Sans-Serif>", "Regular", 11.0f },
            { "monospaced",             kel::ui::makeMonoFont (12.0f),        "<Monospaced>", "Bold",    12.0f },
            { "too small, limited",     kel::ui::makeFont (0.01f, false),     "<Sans-Serif>", "Regular", 0.1f },
            { "too large, limited",     kel::ui::makeFont (20000.0f, true),   "<Sans-Serif>", "Bold",    10000.0f },
            { "small monospaced, kept", kel::ui::makeMonoFont (0.01f),        "<Monospaced>", "Bold",    0.01f },
            { "large monospaced, kept", kel::ui::makeMonoFont (20000.0f),     "<Monospaced>", "Bold",    20000.0f },
        };

        // A default FontOptions supplies the metrics kind each font must keep.
        const juce::FontOptions defaults;

        for (const auto& row : rows)
        {
            EXPECT_EQ (row.font.getTypefaceName(), row.typeface) << row.name;
            EXPECT_EQ (row.font.getTypefaceStyle(), row.style) << row.name;
            EXPECT_EQ (row.font.getHeight(), row.height) << row.name;
            EXPECT_EQ (row.font.getExtraKerningFactor(), 0.0f) << row.name;
            EXPECT_EQ (row.font.getHorizontalScale(), 1.0f) << row.name;
            EXPECT_FALSE (row.font.isUnderlined()) << row.name;
            EXPECT_EQ (row.font.getMetricsKind(), defaults.getMetricsKind()) << row.name;
        }
    }

    TEST (Fonts, MonospacedFontResolvesToAMonospacedTypeface)
    {
        const auto widthOf = [] (const juce::Font& font, const char* text)
        {
            return juce::GlyphArrangement::getStringWidth (font, text);
        };

        const auto mono = kel::ui::makeMonoFont (12.0f);
        const auto sans = kel::ui::makeFont (12.0f, true);

        EXPECT_GT (widthOf (mono, "iiii"), 0.0f);
        // In a monospaced face, strings of narrow and wide glyphs have equal width. The sans check
        // below shows the two strings do differ in a proportional face.
        EXPECT_FLOAT_EQ (widthOf (mono, "iiii"), widthOf (mono, "MMMM"));
        EXPECT_LT (widthOf (sans, "iiii"), widthOf (sans, "MMMM"));
    }
}
