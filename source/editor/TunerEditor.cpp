#include "TunerEditor.h"

namespace
{
    constexpr int width = 460;
    constexpr int height = 340;
    constexpr int repaintIntervalMs = 50;
}

TunerEditor::TunerEditor (TunerProcessor& p)
    : juce::AudioProcessorEditor (p),
      processor (p)
{
    startTimer (repaintIntervalMs);
    setSize (width, height);
}

TunerEditor::~TunerEditor()
{
    stopTimer();
}

void TunerEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black);
}

void TunerEditor::resized() {}

void TunerEditor::timerCallback() { repaint(); }
