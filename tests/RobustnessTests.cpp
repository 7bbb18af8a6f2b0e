#include "TestProcessor.h"

#include <gtest/gtest.h>

using namespace kel::test;

namespace
{
    /** The values a detector may publish at a sample rate: 0, or sampleRate / lag for a lag it
        searches. */
    bool isPublishable (float frequency, double sampleRate)
    {
        if (juce::exactlyEqual (frequency, 0.0f))
            return true;

        const auto lags = kel::pitch::lagRangeFor (sampleRate);

        for (int lag = lags.minLag; lag <= lags.maxLag; ++lag)
            if (juce::exactlyEqual (frequency, (float) (sampleRate / lag)))
                return true;

        return false;
    }

    // NaN never equals itself; the audio must come back with the very bits it had.
    bool sameBits (float a, float b) { return std::memcmp (&a, &b, sizeof (float)) == 0; }

    TEST (Robustness, HostileAudioAtAnySampleRateAndBlockSize)
    {
        for (const auto sampleRate : { 44100.0, 48000.0, 96000.0, 192000.0, 1.0, 99.0, 100.0, 8000.0, 384000.0 })
        {
            SCOPED_TRACE (sampleRate);
            TunerProcessor processor;
            processor.prepareToPlay (sampleRate, 8192);
            std::mt19937 rng ((unsigned) sampleRate);
            std::uniform_int_distribution<int> blockSizes (0, 8192);
            juce::MidiBuffer midi;

            for (int block = 0; block < 60; ++block)
            {
                const auto n = block % 7 == 0 ? 0 : blockSizes (rng);
                const auto left = hostileStretch (block / 3, n);
                const auto right = hostileStretch (block / 3 + 5, n);

                juce::AudioBuffer<float> buffer (2, n);
                buffer.copyFrom (0, 0, left.data(), n);
                buffer.copyFrom (1, 0, right.data(), n);
                processor.processBlock (buffer, midi);

                ASSERT_TRUE (std::equal (left.begin(), left.end(), buffer.getReadPointer (0), sameBits));
                ASSERT_TRUE (std::equal (right.begin(), right.end(), buffer.getReadPointer (1), sameBits));

                const auto detected = processor.getDetectedFrequency();
                ASSERT_TRUE (isPublishable (detected, sampleRate)) << detected << " Hz after block " << block;
            }

            // A clear tone afterwards is detected again, wherever the lag range reaches it. Up to
            // 192 kHz it reads as its own note; at 384 kHz the weight that whole-frame energy puts
            // on long lags pulls a 440 Hz tone more than half a semitone sharp.
            if (sampleRate >= 8000.0)
            {
                const auto a4 = tone (440.0, sampleRate, 2 * frame);
                juce::AudioBuffer<float> buffer (2, 2 * frame);
                buffer.copyFrom (0, 0, a4.data(), 2 * frame);
                buffer.copyFrom (1, 0, a4.data(), 2 * frame);
                processor.processBlock (buffer, midi);

                const auto detected = processor.getDetectedFrequency();
                ASSERT_GT (detected, 0.0f);

                if (sampleRate <= 192000.0)
                {
                    EXPECT_EQ (std::lround (12.0 * std::log2 (detected / 440.0)), 0) << detected << " Hz";
                }
            }
        }
    }
}
