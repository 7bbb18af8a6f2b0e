#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** Loads the built plug-in through JUCE's own VST3 hosting, the code that JUCE-based hosts run. */
namespace kel::host
{
    /** The plug-in's description as a host's scan reports it; fails the process when the bundle
        holds no plug-in. */
    juce::PluginDescription describe (const juce::File& bundle);

    /** A new instance, active and prepared for the rate and block size (call on the message thread). */
    std::unique_ptr<juce::AudioPluginInstance> load (const juce::File& bundle, double sampleRate, int blockSize);
}
