#pragma once

#include "processor/TunerProcessor.h"

#include <cmath>
#include <limits>
#include <random>
#include <vector>

// Test signals and a minimal way to stream them through a processor the way the wrapper does.
namespace kel::test
{
    using Signal = std::vector<float>;

    constexpr int frame = kel::pitch::frameSize;

    /** amplitude * sin (2 pi f k / sampleRate) for k = first, first + 1, ..., rounded to float. */
    inline Signal tone (double frequency, double sampleRate, int length = frame,
                        double amplitude = 0.5, int first = 0)
    {
        Signal s ((size_t) length);

        for (int k = 0; k < length; ++k)
            s[(size_t) k] = (float) (amplitude * std::sin (juce::MathConstants<double>::twoPi * frequency * (first + k) / sampleRate));

        return s;
    }

    inline Signal constant (float value, int length = frame) { return Signal ((size_t) length, value); }

    inline Signal noise (unsigned seed, int length = frame)
    {
        std::mt19937 rng (seed);
        std::uniform_real_distribution<float> uniform (-0.5f, 0.5f);
        Signal s ((size_t) length);

        for (auto& v : s)
            v = uniform (rng);

        return s;
    }

    struct Impulse
    {
        int position;
        float amplitude;
    };

    inline Signal impulses (std::initializer_list<Impulse> list, int length = frame)
    {
        Signal s ((size_t) length, 0.0f);

        for (auto [position, amplitude] : list)
            s[(size_t) position] = amplitude;

        return s;
    }

    inline Signal concat (std::initializer_list<Signal> parts)
    {
        Signal s;

        for (auto& p : parts)
            s.insert (s.end(), p.begin(), p.end());

        return s;
    }

    inline Signal negated (Signal s)
    {
        for (auto& v : s)
            v = -v;

        return s;
    }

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
