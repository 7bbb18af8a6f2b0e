#pragma once

#include "processor/TunerProcessor.h"

/** The tuner's fixed-size window, repainted from the processor's detected frequency. */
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

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TunerEditor)
};
