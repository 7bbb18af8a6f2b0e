#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace kel::ui
{
    /** The theme's palette on the framework's standard components, and rotary sliders drawn in
        the theme's own style. */
    class KelLookAndFeel : public juce::LookAndFeel_V4
    {
    public:
        KelLookAndFeel();

        void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height,
                               float sliderPosProportional, float rotaryStartAngle,
                               float rotaryEndAngle, juce::Slider&) override;

    private:
        void applyPalette();
    };
}
