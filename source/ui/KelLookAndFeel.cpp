/*
 * Gives the framework's standard widgets the theme's colours and draws rotary sliders as a track
 * arc, a value arc with a translucent glow, a filled knob and a rounded pointer. The constructor
 * applies the palette once. drawRotarySlider reads the theme on every call and derives each size
 * from the knob's radius, so the drawing scales with the slider's bounds.
 */
#include "KelLookAndFeel.h"

#include "Theme.h"

namespace kel::ui
{
    namespace
    {
        constexpr float sliderInset = 6.0f;
        constexpr float translucentAlpha = 0.25f;   // highlighted menu items and the value arc's glow
        constexpr float knobBrightening = 0.1f;
        constexpr float knobInsetInLineWidths = 1.7f;
        constexpr float knobOutlineThickness = 1.0f;
        constexpr float pointerHalfWidthInLineWidths = 0.32f;
        constexpr float pointerReachInKnobRadii = 0.88f;     // from the centre to the pointer's tip
        constexpr float pointerLengthInReach = 0.55f;

        juce::PathStrokeType arcStroke (float thickness)
        {
            return { thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded };
        }
    }

    KelLookAndFeel::KelLookAndFeel()
    {
        applyPalette();
    }

    void KelLookAndFeel::applyPalette()
    {
        const auto& theme = getTheme();

        setColour (juce::ResizableWindow::backgroundColourId, theme.background);
        setColour (juce::Slider::textBoxTextColourId, theme.text);
        setColour (juce::Slider::textBoxOutlineColourId, juce::Colours::transparentBlack);
        setColour (juce::Label::textColourId, theme.text);
        setColour (juce::ComboBox::backgroundColourId, theme.background);
        setColour (juce::ComboBox::textColourId, theme.text);
        setColour (juce::ComboBox::outlineColourId, theme.outline);
        setColour (juce::ComboBox::arrowColourId, theme.accent);
        setColour (juce::PopupMenu::backgroundColourId, theme.panel);
        setColour (juce::PopupMenu::highlightedBackgroundColourId, theme.accent.withAlpha (translucentAlpha));
        setColour (juce::TextButton::buttonColourId, theme.panel);
        setColour (juce::TextButton::buttonOnColourId, theme.accent);
        setColour (juce::TextButton::textColourOffId, theme.textDim);
        // Text on a button that is on takes the background colour, set against the accent fill
        // given by buttonOnColourId.
        setColour (juce::TextButton::textColourOnId, theme.background);
    }

    // Colours come straight from the theme, never from the slider or this look-and-feel, so the
    // knob looks the same whatever is set on either.
    void KelLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height,
                                           float sliderPosProportional, float rotaryStartAngle,
                                           float rotaryEndAngle, juce::Slider&)
    {
        const auto& theme = getTheme();

        const auto area = juce::Rectangle<int> (x, y, width, height).toFloat().reduced (sliderInset);
        const auto centre = area.getCentre();
        // For a 100 by 100 slider, the area shrinks by 6 on each side to 88 by 88. That gives
        // radius 44, lineWidth 7.04, arcRadius 40.48 and knobRadius about 32.03.
        const auto radius = juce::jmin (area.getWidth(), area.getHeight()) * 0.5f;
        const auto valueAngle = rotaryStartAngle + sliderPosProportional * (rotaryEndAngle - rotaryStartAngle);
        const auto lineWidth = radius * theme.knobStrokeRatio;
        const auto arcRadius = radius - lineWidth * 0.5f;   // puts the arcs' outer edge at the radius
        // The knob's edge sits 1.7 line widths in, while the glow reaches 1.5 line widths in from
        // the radius. That leaves a gap of 0.2 line widths, about 1.4 pixels at radius 44.
        const auto knobRadius = radius - lineWidth * knobInsetInLineWidths;

        const auto arcTo = [&] (float endAngle)
        {
            juce::Path arc;
            arc.addCentredArc (centre.x, centre.y, arcRadius, arcRadius, 0.0f, rotaryStartAngle, endAngle, true);
            return arc;
        };

        g.setColour (theme.track);
        g.strokePath (arcTo (rotaryEndAngle), arcStroke (lineWidth));

        const auto valueArc = arcTo (valueAngle);
        g.setColour (theme.accent.withAlpha (translucentAlpha));
        // The glow is twice as wide and centred on the same arc, so it extends half a line width
        // past each edge of the solid arc drawn over it. At radius 44 that is 3.52 pixels outward,
        // which stays inside the 6-pixel inset.
        g.strokePath (valueArc, arcStroke (lineWidth + lineWidth));
        g.setColour (theme.accent);
        g.strokePath (valueArc, arcStroke (lineWidth));

        const juce::Rectangle<float> knob (centre.x - knobRadius, centre.y - knobRadius,
                                           knobRadius + knobRadius, knobRadius + knobRadius);
        g.setColour (theme.raised.brighter (knobBrightening));
        g.fillEllipse (knob);
        g.setColour (theme.outline);
        g.drawEllipse (knob, knobOutlineThickness);

        // Built standing up from the centre, then turned to the value angle.
        const auto halfWidth = lineWidth * pointerHalfWidthInLineWidths;
        // The pointer runs from reach toward the centre for 55% of reach: at radius 44, from about
        // 28.2 down to 12.7 pixels from the centre.
        const auto reach = knobRadius * pointerReachInKnobRadii;
        juce::Path pointer;
        pointer.addRoundedRectangle (-halfWidth, -reach, halfWidth * 2.0f,
                                     reach * pointerLengthInReach, halfWidth, halfWidth,
                                     true, true, true, true);
        // Rotating about the origin before translating turns the pointer about the knob's centre.
        // With y pointing down, a positive angle turns clockwise from 12 o'clock, the same
        // convention addCentredArc uses, so the pointer lines up with the value arc's end.
        pointer.applyTransform (juce::AffineTransform::rotation (valueAngle).translated (centre));
        g.setColour (theme.accentLight);
        g.fillPath (pointer);
    }
}
