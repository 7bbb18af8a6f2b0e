/*
 * Mixes the input to mono into a ring one frame long, runs the lag search each time a whole frame
 * of new samples has arrived, and publishes the result through an atomic that other threads read.
 * prepareToPlay must come before processing at a new rate: it recomputes the lag range and
 * restarts the ring, writeIndex and sample counter together, which keeps every analysis on a frame
 * boundary. The buffer is only read, so the audio leaves as it came.
 */
#include "TunerProcessor.h"

#include "editor/TunerEditor.h"

namespace
{
    // Halves the channel sum, so in a mono layout, where both pointers name one channel, the input
    // is analysed at its own level.
    constexpr auto mixFactor = 0.5f;
    const char* const programName = "Tuner";
}

juce::AudioProcessor::BusesProperties TunerProcessor::makeBuses()
{
    return BusesProperties()
        .withInput ("Input", juce::AudioChannelSet::stereo(), true)
        .withOutput ("Output", juce::AudioChannelSet::stereo(), true);
}

TunerProcessor::TunerProcessor()
    : juce::AudioProcessor (makeBuses())
{
}

TunerProcessor::~TunerProcessor() = default;

const juce::String TunerProcessor::getName() const { return JucePlugin_Name; }

void TunerProcessor::prepareToPlay (double newSampleRate, int)
{
    // At 44.1 kHz this gives lags 29 to 882. The frequency last published is left as it is until
    // the next whole frame is analysed.
    const auto lags = kel::pitch::lagRangeFor (newSampleRate);

    sampleRate = newSampleRate;
    minLag = lags.minLag;
    maxLag = lags.maxLag;
    ringBuffer.fill (0.0f);
    writeIndex = 0;
    samplesSinceAnalysis = 0;
}

void TunerProcessor::releaseResources() {}

void TunerProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;

    const auto numSamples = buffer.getNumSamples();
    const auto* left = buffer.getReadPointer (0);
    // The wrapper hands us as many channels as the larger bus, so channel 1 exists with two outputs.
    const auto* right = getTotalNumOutputChannels() > 1 ? buffer.getReadPointer (1) : left;

    for (int i = 0; i < numSamples; ++i)
    {
        ringBuffer[(size_t) writeIndex] = (right[i] + left[i]) * mixFactor;
        writeIndex = (writeIndex + 1) % kel::pitch::frameSize;

        // writeIndex and this counter start together at 0 and both wrap at frameSize, so each
        // analysis falls on the sample that completes a frame however the blocks split it. A block
        // longer than a frame analyses more than once, and only the last result remains.
        if (++samplesSinceAnalysis >= kel::pitch::frameSize)
        {
            samplesSinceAnalysis = 0;
            analyse();
        }
    }
}

void TunerProcessor::analyse() noexcept
{
    // Unroll the ring oldest-first; writeIndex is back at 0 here, but the copy does not rely on it.
    for (int k = 0; k < kel::pitch::frameSize; ++k)
        analysisFrame[(size_t) k] = ringBuffer[(size_t) ((writeIndex + k) % kel::pitch::frameSize)];

    const auto choice = lagSearch.chooseLag (analysisFrame, { minLag, maxLag });
    // Relaxed order is enough because the float is the only value handed across threads.
    detectedFrequency.store (kel::pitch::frequencyFor (choice, sampleRate), std::memory_order_relaxed);
}

double TunerProcessor::getTailLengthSeconds() const { return 0.0; }
bool TunerProcessor::acceptsMidi() const { return false; }
bool TunerProcessor::producesMidi() const { return false; }

juce::AudioProcessorEditor* TunerProcessor::createEditor() { return new TunerEditor (*this); }
bool TunerProcessor::hasEditor() const { return true; }

int TunerProcessor::getNumPrograms() { return 1; }
int TunerProcessor::getCurrentProgram() { return 0; }
void TunerProcessor::setCurrentProgram (int) {}
const juce::String TunerProcessor::getProgramName (int) { return programName; }
void TunerProcessor::changeProgramName (int, const juce::String&) {}

// The tuner has no settings to save; the wrapper adds its own block for the bypass state.
void TunerProcessor::getStateInformation (juce::MemoryBlock&) {}
void TunerProcessor::setStateInformation (const void*, int) {}

bool TunerProcessor::isBusesLayoutSupported (const BusesLayout& layout) const
{
    const auto output = layout.getMainOutputChannelSet();

    if (output != juce::AudioChannelSet::mono() && output != juce::AudioChannelSet::stereo())
        return false;

    // The input must match the output, so mono to stereo or stereo to mono is refused.
    return layout.getMainInputChannelSet() == output;
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new TunerProcessor();
}
