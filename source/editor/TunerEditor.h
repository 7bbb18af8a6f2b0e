#pragma once

#include "processor/TunerProcessor.h"
#include "ui/KelLookAndFeel.h"

/** The tuner's fixed-size window. It has no child components: every 50 ms it repaints itself
    from the processor's detected frequency.
*/
class TunerEditor : public juce::AudioProcessorEditor,
                    private juce::Timer
{
public:
    explicit TunerEditor (TunerProcessor&);
    ~TunerEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    void timerCallback() override;

    TunerProcessor& processor;
    kel::ui::KelLookAndFeel lookAndFeel;

    JUCE_DECLARE_NON_COPYABLE (TunerEditor)
};
