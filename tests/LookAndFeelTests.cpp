/*
 * Checks that KelLookAndFeel sets its theme colours on fourteen colour IDs and leaves every other
 * ID exactly as juce::LookAndFeel_V4 has it. It also checks that colour changes stay with one
 * instance and leave the framework's default look and feel alone, and that components using it
 * report the theme colours.
 */
#include "ui/KelLookAndFeel.h"

#include <gtest/gtest.h>

namespace
{
    // The name is printed on failure, id is the colour identifier's numeric value, and argb is the
    // expected colour.
    struct PaletteEntry { const char* name; int id; uint32_t argb; };

    // Identifiers by value, as the framework numbers them.
    const PaletteEntry palette[] = {
        { "ResizableWindow::backgroundColourId",          0x1005700, 0xff0c0c0e },
        { "Slider::textBoxTextColourId",                  0x1001400, 0xffeceae6 },
        { "Slider::textBoxOutlineColourId",               0x1001700, 0x00000000 },
        { "Label::textColourId",                          0x1000281, 0xffeceae6 },
        { "ComboBox::backgroundColourId",                 0x1000b00, 0xff0c0c0e },
        { "ComboBox::textColourId",                       0x1000a00, 0xffeceae6 },
        { "ComboBox::outlineColourId",                    0x1000c00, 0xff34343b },
        { "ComboBox::arrowColourId",                      0x1000e00, 0xffe8b24c },
        { "PopupMenu::backgroundColourId",                0x1000700, 0xff141417 },
        { "PopupMenu::highlightedBackgroundColourId",     0x1000900, 0x40e8b24c },
        { "TextButton::buttonColourId",                   0x1000100, 0xff141417 },
        { "TextButton::buttonOnColourId",                 0x1000101, 0xffe8b24c },
        { "TextButton::textColourOffId",                  0x1000102, 0xffa6988a },
        { "TextButton::textColourOnId",                   0x1000103, 0xff0c0c0e },
    };

    bool isInPalette (int id)
    {
        // A linear search over the fourteen entries.
        return std::any_of (std::begin (palette), std::end (palette), [id] (const auto& e) { return e.id == id; });
    }

    TEST (LookAndFeel, SetsTheThemePaletteOnItsFourteenColourIds)
    {
        const kel::ui::KelLookAndFeel lookAndFeel;

        for (const auto& entry : palette)
            EXPECT_EQ (lookAndFeel.findColour (entry.id).getARGB(), entry.argb)
                << entry.name << " is 0x" << lookAndFeel.findColour (entry.id).toString();
    }

    // The framework numbers all its colour identifiers within 0x1000000 ... 0x100ffff, and defines
    // well over a hundred of them.
    TEST (LookAndFeel, LeavesEveryOtherColourIdAsTheDefaultV4Has)
    {
        const kel::ui::KelLookAndFeel lookAndFeel;
        const juce::LookAndFeel_V4 reference;
        int othersCompared = 0;

        for (int id = 0x1000000; id <= 0x100ffff; ++id)
        {
            // Both must specify the same set of IDs, so the theme neither adds nor drops one.
            ASSERT_EQ (lookAndFeel.isColourSpecified (id), reference.isColourSpecified (id))
                << "0x" << juce::String::toHexString (id);

            // Palette IDs are skipped because the first test checks their values.
            if (reference.isColourSpecified (id) && ! isInPalette (id))
            {
                EXPECT_EQ (lookAndFeel.findColour (id), reference.findColour (id)) << "0x" << juce::String::toHexString (id);
                ++othersCompared;
            }
        }

        // Guards against a scan that compares almost nothing and so passes on nothing.
        EXPECT_GT (othersCompared, 100);
    }

    TEST (LookAndFeel, InstancesKeepTheirOwnColours)
    {
        auto& frameworkDefault = juce::LookAndFeel::getDefaultLookAndFeel();
        const juce::LookAndFeel_V4 reference;

        kel::ui::KelLookAndFeel first;
        const kel::ui::KelLookAndFeel second;
        // Only first is changed; second must still hold the palette value for this ID.
        first.setColour (juce::PopupMenu::backgroundColourId, juce::Colours::red);

        EXPECT_EQ (second.findColour (juce::PopupMenu::backgroundColourId).getARGB(), 0xff141417u);

        // The default look and feel must still match a fresh LookAndFeel_V4 on every palette ID,
        // so constructing themed instances changed nothing shared.
        for (const auto& entry : palette)
            EXPECT_EQ (frameworkDefault.findColour (entry.id), reference.findColour (entry.id)) << entry.name;
    }

    TEST (LookAndFeel, ColoursComponentsShownUnderIt)
    {
        kel::ui::KelLookAndFeel lookAndFeel;
        juce::TextButton button;
        juce::Slider slider;
        // The components look colours up through this look and feel, so these checks see the
        // theme.
        button.setLookAndFeel (&lookAndFeel);
        slider.setLookAndFeel (&lookAndFeel);

        EXPECT_EQ (button.findColour (juce::TextButton::buttonColourId).getARGB(), 0xff141417u);
        EXPECT_EQ (button.findColour (juce::TextButton::buttonOnColourId).getARGB(), 0xffe8b24cu);
        EXPECT_EQ (button.findColour (juce::TextButton::textColourOffId).getARGB(), 0xffa6988au);
        EXPECT_EQ (button.findColour (juce::TextButton::textColourOnId).getARGB(), 0xff0c0c0eu);
        EXPECT_EQ (slider.findColour (juce::Slider::textBoxTextColourId).getARGB(), 0xffeceae6u);
        EXPECT_EQ (slider.findColour (juce::Slider::textBoxOutlineColourId).getARGB(), 0x00000000u);

        // Detaches both components so neither keeps a pointer to the look and feel.
        button.setLookAndFeel (nullptr);
        slider.setLookAndFeel (nullptr);
    }
}
