#pragma once

#include "PitchAnalysis.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

/** The tuner's audio processor: passes the audio through untouched and publishes the pitch of
    what is played, analysed once every kel::pitch::frameSize samples.
*/
class TunerProcessor : public juce::AudioProcessor
{
public:
    TunerProcessor();
    ~TunerProcessor() override;

    const juce::String getName() const override;

    void prepareToPlay (double newSampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlock;

    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    bool isBusesLayoutSupported (const BusesLayout& layout) const override;

    /** Hertz of the last analysis, 0 for no pitch. Written by the audio thread, read by any. */
    float getDetectedFrequency() const noexcept { return detectedFrequency.load (std::memory_order_relaxed); }

private:
    static BusesProperties makeBuses();
    void analyse() noexcept;

    static constexpr double defaultSampleRate = 48000.0;
    static constexpr kel::pitch::LagRange defaultLags = kel::pitch::lagRangeFor (defaultSampleRate);

    double sampleRate = defaultSampleRate;
    int minLag = defaultLags.minLag;
    int maxLag = defaultLags.maxLag;
    int writeIndex = 0;
    int samplesSinceAnalysis = 0;
    std::array<float, kel::pitch::frameSize> ringBuffer {};
    // The frame under analysis lives here rather than in thread-local storage: a dlopen'ed module's
    // thread-locals are allocated on first use in each thread, which would be the audio thread.
    kel::pitch::Frame analysisFrame {};
    // Holds the widest lag-sum path this CPU runs and its double-precision copy of the frame.
    kel::pitch::LagSearch lagSearch;
    std::atomic<float> detectedFrequency { 0.0f };

    JUCE_DECLARE_NON_COPYABLE (TunerProcessor)
};
