#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>
#include <vector>

namespace kel::test
{
    /** Every channel set the framework knows with up to 8 channels, discrete ones included. */
    inline std::vector<juce::AudioChannelSet> everyChannelSet()
    {
        std::vector<juce::AudioChannelSet> sets;

        for (int channels = 1; channels <= 8; ++channels)
        {
            for (const auto& set : juce::AudioChannelSet::channelSetsWithNumberOfChannels (channels))
                sets.push_back (set);

            sets.push_back (juce::AudioChannelSet::discreteChannels (channels));
        }

        return sets;
    }

    /** A layout of one input and one output bus; an absent bus is std::nullopt, a disabled one
        juce::AudioChannelSet::disabled(). */
    inline juce::AudioProcessor::BusesLayout layoutOf (std::optional<juce::AudioChannelSet> input,
                                                       std::optional<juce::AudioChannelSet> output)
    {
        juce::AudioProcessor::BusesLayout layout;

        if (input)
            layout.inputBuses.add (*input);

        if (output)
            layout.outputBuses.add (*output);

        return layout;
    }
}
