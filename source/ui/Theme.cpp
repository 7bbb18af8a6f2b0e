#include "Theme.h"

namespace kel::ui
{
    const Theme& getTheme()
    {
        static const Theme theme;
        return theme;
    }

    // The three-argument constructor derives the style name from the flags and keeps the height
    // within the framework's limits.
    juce::Font makeFont (float height, bool bold)
    {
        return juce::FontOptions { juce::String(), height, bold ? juce::Font::bold : juce::Font::plain };
    }

    // withHeight stores the height as given, unlike the constructor above.
    juce::Font makeMonoFont (float height)
    {
        return juce::FontOptions{}.withName (juce::Font::getDefaultMonospacedFontName())
                                  .withHeight (height)
                                  .withStyle ("Bold");
    }
}
