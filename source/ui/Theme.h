#pragma once

#include <juce_graphics/juce_graphics.h>

namespace kel::ui
{
    /** The interface's one palette and set of sizes. Some entries are unused today but belong to
        the palette all the same. */
    struct Theme
    {
        juce::Colour background  { 0xff0c0c0e };
        juce::Colour panel       { 0xff141417 };
        juce::Colour raised      { 0xff1a1a1e };
        juce::Colour track       { 0xff26262b };
        juce::Colour outline     { 0xff34343b };
        juce::Colour accent      { 0xffe8b24c };
        juce::Colour accentLight { 0xfff3d38a };
        juce::Colour accentDark  { 0xffc9922f };
        juce::Colour rust        { 0xff8a2f1c };
        juce::Colour teal        { 0xff37b9a8 };
        juce::Colour tealLight   { 0xff7fe6d6 };
        juce::Colour text        { 0xffeceae6 };
        juce::Colour textDim     { 0xffa6988a };
        juce::Colour textFaint   { 0xff6f6357 };
        juce::Colour red         { 0xffff5c4d };
        juce::Colour green       { 0xff8fcb6e };

        float cornerRadius    = 12.0f;
        float knobStrokeRatio = 0.16f;  // arc line width as a share of the knob's radius
        float spacing         = 6.0f;
        float fontTitle       = 22.0f;
        float fontHeading     = 15.0f;
        float fontBody        = 12.0f;
        float fontSmall       = 11.0f;
        float fontCaption     = 10.0f;
    };

    /** The one theme instance, built on first use from any thread. */
    const Theme& getTheme();

    /** The default sans-serif typeface at a height, bold or regular. */
    juce::Font makeFont (float height, bool bold);

    /** The default monospaced typeface at a height, always bold. */
    juce::Font makeMonoFont (float height);
}
