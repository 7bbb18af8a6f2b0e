#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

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
}
