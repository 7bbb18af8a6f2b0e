#pragma once

#include "Signals.h"
#include "processor/TunerProcessor.h"

// A minimal way to stream test signals through a processor the way the plug-in wrapper does.
namespace kel::test
{
    static_assert (frame == kel::pitch::frameSize);

    /** A processor on a mono or stereo layout, prepared at a sample rate. */
    struct TestProcessor
    {
        explicit TestProcessor (double sampleRate, int channels = 2)
        {
            const auto set = channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
            juce::AudioProcessor::BusesLayout layout;
            layout.inputBuses.add (set);
            layout.outputBuses.add (set);
            processor.setBusesLayout (layout);
            processor.prepareToPlay (sampleRate, 512);
        }

        /** Streams the channels in blocks; right defaults to a copy of left on stereo. Returns the
            detected frequency after the last block. */
        float play (const Signal& left, const Signal* right = nullptr, int blockSize = 512)
        {
            const auto channels = processor.getTotalNumOutputChannels();
            juce::MidiBuffer midi;

            for (size_t start = 0; start < left.size(); start += (size_t) blockSize)
            {
                const auto n = (int) std::min ((size_t) blockSize, left.size() - start);
                juce::AudioBuffer<float> buffer (channels, n);
                buffer.copyFrom (0, 0, left.data() + start, n);

                if (channels > 1)
                    buffer.copyFrom (1, 0, (right != nullptr ? *right : left).data() + start, n);

                processor.processBlock (buffer, midi);
            }

            return processor.getDetectedFrequency();
        }

        TunerProcessor processor;
    };

    /** The detected frequency after one frame of a signal, from a freshly prepared processor. */
    inline float detect (const Signal& signal, double sampleRate)
    {
        TestProcessor p (sampleRate);
        return p.play (signal);
    }
}
