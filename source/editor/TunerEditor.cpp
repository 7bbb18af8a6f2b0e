/*
 * Draws the tuner window: a fixed header, then the note name, a cents meter and a readout, all
 * taken from a single NoteReading built on each paint. A timer repaints the window every 50 ms,
 * and paint rebuilds the whole layout from the current bounds. The constructor installs the
 * look-and-feel, and the destructor stops the timer and removes it again.
 */
#include "TunerEditor.h"

#include "NoteReading.h"
#include "ui/Theme.h"

namespace
{
    constexpr int width = 460;
    constexpr int height = 340;
    constexpr int repaintIntervalMs = 50;

    // Layout, in whole pixels: rows are cut from the top of the area inside the margin.
    constexpr int margin = 18;
    // At 460 × 340 the margin and these rows use 284 of the 340 pixels, so the readout row ends 56
    // pixels above the bottom edge.
    constexpr int headerRowHeight = 64;
    constexpr int noteRowHeight = 100;
    constexpr int meterRowHeight = 60;
    constexpr int readoutRowHeight = 24;
    constexpr int meterInsetX = 30;
    constexpr int meterInsetY = 20;

    // The header keeps its place whatever the window's size.
    const juce::Rectangle<float> brandArea { 20.0f, 16.0f, 60.0f, 14.0f };
    const juce::Rectangle<float> titleArea { 20.0f, 28.0f, 360.0f, 30.0f };
    const juce::Rectangle<float> subtitleArea { 20.0f, 58.0f, 360.0f, 16.0f };

    constexpr float noteFontHeight = 72.0f;
    constexpr float captionGrowth = 1.0f;
    constexpr float trackCornerSize = 4.0f;
    constexpr float centreLineOverhang = 6.0f;
    constexpr float markerWidth = 8.0f;
    constexpr float markerOverhang = 4.0f;
    constexpr float markerCornerSize = 3.0f;

    // Anything that is neither in tune nor close falls through to red.
    juce::Colour markerColour (kel::Tuning tuning, const kel::ui::Theme& theme)
    {
        switch (tuning)
        {
            case kel::Tuning::inTune: return theme.teal;
            case kel::Tuning::close:  return theme.accentLight;
            case kel::Tuning::outOfTune: break;
        }

        return theme.red;
    }
}

// The look-and-feel is installed before setSize, so the first layout and paint already use it.
TunerEditor::TunerEditor (TunerProcessor& p)
    : juce::AudioProcessorEditor (p),
      processor (p)
{
    setLookAndFeel (&lookAndFeel);
    startTimer (repaintIntervalMs);
    setSize (width, height);
}

// The look-and-feel member is destroyed after this body, so the component must stop pointing at it
// first.
TunerEditor::~TunerEditor()
{
    stopTimer();
    setLookAndFeel (nullptr);
}

void TunerEditor::paint (juce::Graphics& g)
{
    const auto& theme = kel::ui::getTheme();

    // At the default size, content starts at (18, 18) and is 424 × 304. The note row spans y
    // 82–182 and the meter row 182–242. The track inside it is 364 × 20, from x 48 and y 202, with
    // its centre at x 230.
    auto content = getLocalBounds().reduced (margin);
    content.removeFromTop (headerRowHeight);
    const auto noteRow = content.removeFromTop (noteRowHeight);
    const auto meterRow = content.removeFromTop (meterRowHeight);
    const auto readoutRow = content.removeFromTop (readoutRowHeight);
    const auto track = meterRow.reduced (meterInsetX, meterInsetY).toFloat();
    const auto centreX = track.getCentreX();

    g.fillAll (theme.background);

    const auto drawHeaderText = [&g] (const char* text, juce::Rectangle<float> area, juce::Colour colour, juce::Font font)
    {
        g.setColour (colour);
        g.setFont (font);
        g.drawText (text, area, juce::Justification::left, true);
    };

    drawHeaderText ("KEL", brandArea, theme.accent, kel::ui::makeMonoFont (theme.fontCaption + captionGrowth));
    drawHeaderText ("TUNER", titleArea, theme.text, kel::ui::makeFont (theme.fontTitle, true));
    drawHeaderText ("Chromatic tuner", subtitleArea, theme.textFaint, kel::ui::makeFont (theme.fontCaption + captionGrowth, false));

    // One load of the frequency per paint, so note, meter and readout always agree.
    const auto reading = kel::readNote (processor.getDetectedFrequency());

    // The note turns teal only when it is in tune. Without a pitch, the "--" is drawn in the
    // normal text colour.
    g.setColour (reading.hasPitch && reading.tuning == kel::Tuning::inTune ? theme.teal : theme.text);
    g.setFont (kel::ui::makeFont (noteFontHeight, true));
    g.drawText (reading.noteText, noteRow.toFloat(), juce::Justification::centred, true);

    g.setColour (theme.track);
    g.fillRoundedRectangle (track, trackCornerSize);

    g.setColour (theme.textFaint);
    g.drawVerticalLine ((int) centreX, track.getY() - centreLineOverhang, track.getBottom() + centreLineOverhang);

    if (reading.hasPitch)
    {
        // A meter position of −1 to +1 maps to half the track width on either side of the centre,
        // and half the marker width is taken off so the marker sits centred on that point. For
        // example, 0.78 × 182 + 230 − 4 ≈ 368.
        const auto markerX = (reading.meterPosition * track.getWidth()) * 0.5f + centreX - markerWidth * 0.5f;
        g.setColour (markerColour (reading.tuning, theme));
        g.fillRoundedRectangle ({ markerX, track.getY() - markerOverhang, markerWidth, track.getHeight() + 2.0f * markerOverhang },
                                markerCornerSize);
    }

    g.setColour (theme.textDim);
    g.setFont (kel::ui::makeMonoFont (theme.fontBody));
    g.drawText (reading.readoutText, readoutRow.toFloat(), juce::Justification::centred, true);
}

// The layout follows the size on every paint.
void TunerEditor::resized() {}

// Repaint whether or not the pitch changed: the window is cheap to draw and never shows stale data.
void TunerEditor::timerCallback() { repaint(); }
