/*
 * Checks the published frequency against exact expected floats. The cases cover single frames of
 * tones, noise, constants and impulse patterns at several rates, the lag range per rate, a
 * semitone sweep, and how framing behaves across block sizes, empty blocks, channel mixes, broken
 * samples, reactivation and separate instances. Readings are sampleRate over a whole lag, so
 * impulse pairs let a case set the winning lag and its score by hand.
 */
#include "TestProcessor.h"

#include <gtest/gtest.h>

using namespace kel::test;

namespace
{
    struct Case
    {
        const char* name;
        double sampleRate;
        Signal signal;
        float expected;
    };

    // Names each parameterised case by its name and rate in failure output.
    void PrintTo (const Case& c, std::ostream* os) { *os << c.name << " at " << c.sampleRate; }

    class FirstFrame : public testing::TestWithParam<Case> {};

    // Published values are sampleRate / lag rounded to float, so they are compared exactly.
    TEST_P (FirstFrame, PublishesExactly)
    {
        const auto& c = GetParam();
        EXPECT_EQ (detect (c.signal, c.sampleRate), c.expected) << c.name;
    }

    Case at48 (const char* name, Signal s, float expected) { return { name, 48000.0, std::move (s), expected }; }
    Case at44 (const char* name, Signal s, float expected) { return { name, 44100.0, std::move (s), expected }; }

    // At 48 kHz lags run 32 to 960, so 1520 Hz, with a period of about 31.6 samples, is read at
    // lag 32 as 1500 Hz. A constant 0.5 scores about (2048 - lag) / 2048, which drops to 0.3 only
    // near lag 1434, past 960. No fall is found, so no lag is a candidate.
    INSTANTIATE_TEST_SUITE_P (Tones48k, FirstFrame, testing::Values (
        at48 ("silence", constant (0.0f), 0.0f),
        at48 ("440 Hz below the silence gate", tone (440.0, 48000.0, frame, 0.0001), 0.0f),
        at48 ("440 Hz just above the silence gate", tone (440.0, 48000.0, frame, 0.00015), 440.3669738769531f),
        at48 ("440 Hz", tone (440.0, 48000.0), 440.3669738769531f),
        at48 ("1000 Hz", tone (1000.0, 48000.0), 1000.0f),
        at48 ("82.41 Hz", tone (82.41, 48000.0), 82.47422790527344f),
        at48 ("110 Hz", tone (110.0, 48000.0), 110.59907531738281f),
        at48 ("130.81 Hz", tone (130.81, 48000.0), 131.14753723144531f),
        at48 ("146.83 Hz", tone (146.83, 48000.0), 147.6923065185547f),
        at48 ("1520 Hz", tone (1520.0, 48000.0), 1500.0f),
        at48 ("1600 Hz", tone (1600.0, 48000.0), 800.0f),
        at48 ("2000 Hz", tone (2000.0, 48000.0), 1000.0f),
        at48 ("constant", constant (0.5f), 0.0f),
        at48 ("white noise", noise (1), 0.0f),
        at48 ("more white noise", noise (2), 0.0f)));

    // At 44.1 kHz lags run 29 to 882, so 440 Hz lands on lag 100 and reads 441.
    INSTANTIATE_TEST_SUITE_P (Tones44k, FirstFrame, testing::Values (
        at44 ("440 Hz", tone (440.0, 44100.0), 441.0f),
        at44 ("1000 Hz", tone (1000.0, 44100.0), (float) (44100.0 / 44)),
        at44 ("82.41 Hz", tone (82.41, 44100.0), 83.05084991455078f),
        at44 ("110 Hz", tone (110.0, 44100.0), 110.25f),
        at44 ("146.83 Hz", tone (146.83, 44100.0), 147.49163818359375f),
        at44 ("constant", constant (0.5f), 0.0f),
        at44 ("white noise", noise (3), 0.0f)));

    // A single impulse leaves every lag except 0 with a sum of 0, and a score must beat the
    // starting 0 to win, so it reads 0 however loud. Its RMS is its height over about 45.25, so
    // 0.004525 and 0.00453 sit just either side of the gate. Impulses at 0, 100 and 300 give lags
    // 100, 200 and 300 a sum of 1 each over an energy of 3. Only a strictly higher score replaces
    // the best, so lag 100 stays.
    INSTANTIATE_TEST_SUITE_P (Impulses, FirstFrame, testing::Values (
        at48 ("one impulse", impulses ({ { 700, 1.0f } }), 0.0f),
        at48 ("one impulse below the gate", impulses ({ { 700, 0.004525f } }), 0.0f),
        at48 ("one impulse above the gate", impulses ({ { 700, 0.00453f } }), 0.0f),
        at48 ("equal pair 100 apart", impulses ({ { 500, 1.0f }, { 600, 1.0f } }), 480.0f),
        at48 ("pair 1 and 0.5", impulses ({ { 500, 1.0f }, { 600, 0.5f } }), 480.0f),
        at48 ("pair 1 and 0.25", impulses ({ { 500, 1.0f }, { 600, 0.25f } }), 0.0f),
        // A pair 1 and b scores b / (1 + b^2): just above and just below the clarity threshold.
        at48 ("pair 1 and 0.34", impulses ({ { 500, 1.0f }, { 600, 0.34f } }), 480.0f),
        at48 ("pair 1 and 0.33", impulses ({ { 500, 1.0f }, { 600, 0.33f } }), 0.0f),
        at48 ("pair of opposite sign", impulses ({ { 500, 1.0f }, { 600, -1.0f } }), 0.0f),
        at48 ("ties go to the shortest lag", impulses ({ { 0, 1.0f }, { 100, 1.0f }, { 300, 1.0f } }), 480.0f),
        at44 ("equal pair 100 apart", impulses ({ { 500, 1.0f }, { 600, 1.0f } }), 441.0f),
        at44 ("ties go to the shortest lag", impulses ({ { 0, 1.0f }, { 100, 1.0f }, { 300, 1.0f } }), 441.0f),
        Case { "equal pair 100 apart", 96000.0, impulses ({ { 500, 1.0f }, { 600, 1.0f } }), 960.0f },
        Case { "equal pair 200 apart", 192000.0, impulses ({ { 500, 1.0f }, { 700, 1.0f } }), 960.0f }));

    // At 99 Hz the range is 2 to 1 and holds no lag. At 100 Hz only lag 2 is searched: the pair 2
    // apart scores 0 at lag 1, which sets the fall, then 1/2 at lag 2, reading 50 Hz. The constant
    // scores about 0.9995 at lag 1 and so never falls.
    INSTANTIATE_TEST_SUITE_P (SampleRates, FirstFrame, testing::Values (
        Case { "constant, empty lag range", 99.0, constant (0.5f), 0.0f },
        Case { "pair 2 apart, empty lag range", 99.0, impulses ({ { 10, 1.0f }, { 12, 1.0f } }), 0.0f },
        Case { "constant, lag 2 alone", 100.0, constant (0.5f), 0.0f },
        Case { "pair 2 apart, lag 2 alone", 100.0, impulses ({ { 10, 1.0f }, { 12, 1.0f } }), 50.0f },
        Case { "200 Hz", 192000.0, tone (200.0, 192000.0), 202.53164672851562f },
        Case { "440 Hz", 192000.0, tone (440.0, 192000.0), (float) (192000.0 / 434) },
        Case { "pair at the longest lag", 192000.0, impulses ({ { 0, 1.0f }, { 2047, 1.0f } }), (float) (192000.0 / 2047) }));

    TEST (LagRange, FollowsTheSampleRate)
    {
        struct Row { double sampleRate; int minLag, maxLag; };

        // At 192 kHz the longest lag would be 3840, so it is held at lagCeiling 2047. At 99 Hz
        // both bounds truncate, to 0 and 1, and the floor of 2 then leaves the empty range 2 to 1.
        for (auto [rate, minLag, maxLag] : { Row { 44100.0, 29, 882 }, Row { 48000.0, 32, 960 },
                                             Row { 96000.0, 64, 1920 }, Row { 192000.0, 128, 2047 },
                                             Row { 100.0, 2, 2 }, Row { 99.0, 2, 1 } })
        {
            const auto lags = kel::pitch::lagRangeFor (rate);
            EXPECT_EQ (lags.minLag, minLag) << rate;
            EXPECT_EQ (lags.maxLag, maxLag) << rate;
        }
    }

    // Every semitone a tuner is expected to cover must read as its own note.
    TEST (Detector, ReadsEverySemitoneFromG1ToFSharp6)
    {
        for (const auto rate : { 44100.0, 48000.0 })
        {
            for (int note = 31; note <= 90; ++note)
            {
                // Notes are MIDI numbers with A4 = 69, so 31 is about 49 Hz and 90 about 1480 Hz.
                // G1's period lies beyond the longest lag at both rates, and that lag reads 50 Hz,
                // 31.35 semitones up, which still rounds to 31.
                const auto f = 440.0 * std::pow (2.0, (note - 69) / 12.0);
                const auto detected = detect (tone (f, rate), rate);
                ASSERT_GT (detected, 0.0f) << "note " << note << " at " << rate;
                EXPECT_EQ (std::lround (69.0 + 12.0 * std::log2 (detected / 440.0)), note)
                    << "note " << note << " at " << rate << " read " << detected << " Hz";
            }
        }
    }

    // Frames alternate between a pair of impulses at the frame's very start (60 apart: 800 Hz) and
    // one at its very end (100 apart: 480 Hz); an analysis one sample early or late loses an impulse.
    const Signal framedStream = concat ({ impulses ({ { 0, 1.0f }, { 60, 1.0f } }),
                                          impulses ({ { 1947, 1.0f }, { 2047, 1.0f } }),
                                          impulses ({ { 0, 1.0f }, { 60, 1.0f } }),
                                          impulses ({ { 1947, 1.0f }, { 2047, 1.0f } }),
                                          impulses ({ { 0, 1.0f }, { 60, 1.0f } }) });

    // Integer division counts the analyses done so far, and the latest one sets the reading. With
    // blocks of 5000, the first block ends two frames in, so its second analysis, 480 Hz, is the
    // one expected.
    float expectedAfter (size_t samplesPlayed)
    {
        const auto framesDone = samplesPlayed / (size_t) frame;
        return framesDone == 0 ? 0.0f : (framesDone % 2 == 1 ? 800.0f : 480.0f);
    }

    TEST (Detector, AnalysesEveryFrameOnItsLastSampleWhateverTheBlockSize)
    {
        // Sizes of one sample, a divisor of the frame, a non-divisor, and a block longer than a
        // frame.
        for (const auto blockSize : { 1, 512, 1000, 5000 })
        {
            TestProcessor p (48000.0);
            juce::MidiBuffer midi;
            size_t played = 0;

            while (played < framedStream.size())
            {
                const auto n = std::min ((size_t) blockSize, framedStream.size() - played);
                juce::AudioBuffer<float> buffer (2, (int) n);
                buffer.copyFrom (0, 0, framedStream.data() + played, (int) n);
                buffer.copyFrom (1, 0, framedStream.data() + played, (int) n);
                p.processor.processBlock (buffer, midi);
                played += n;
                ASSERT_EQ (p.processor.getDetectedFrequency(), expectedAfter (played))
                    << "block size " << blockSize << " after " << played << " samples";
            }
        }
    }

    TEST (Detector, EmptyBlocksChangeNothing)
    {
        TestProcessor p (48000.0);
        // frame - 1 samples stop one short of an analysis. The empty blocks must not move the
        // counter, so one further sample completes the frame.
        p.play (tone (440.0, 48000.0, frame - 1));
        juce::AudioBuffer<float> empty (2, 0);
        juce::MidiBuffer midi;

        for (int i = 0; i < 3; ++i)
            p.processor.processBlock (empty, midi);

        EXPECT_EQ (p.processor.getDetectedFrequency(), 0.0f);
        EXPECT_EQ (p.play (tone (440.0, 48000.0, 1, 0.5, frame - 1)), 440.3669738769531f);
    }

    TEST (Detector, MixesTheChannels)
    {
        const auto left = tone (440.0, 48000.0);
        const auto silent = constant (0.0f);
        const auto opposite = negated (left);

        TestProcessor mono (48000.0, 1);
        // In the mono layout processBlock reads the one channel twice and halves the sum, giving
        // the tone back unchanged.
        EXPECT_EQ (mono.play (left), 440.3669738769531f);

        TestProcessor cancelling (48000.0);
        // Opposite channels sum to exactly 0 in every sample, which the silence gate turns away.
        EXPECT_EQ (cancelling.play (left, &opposite), 0.0f);

        TestProcessor oneSided (48000.0);
        // A silent channel halves the tone's level, which stays above the gate, and scaling
        // cancels out of each score, so the lag is the same.
        EXPECT_EQ (oneSided.play (left, &silent), 440.3669738769531f);
    }

    TEST (Detector, NothingIsHeldBetweenFrames)
    {
        TestProcessor p (48000.0);
        EXPECT_EQ (p.play (tone (440.0, 48000.0)), 440.3669738769531f);
        // The silent frame overwrites the whole ring, so it reads 0 instead of holding the earlier
        // pitch.
        EXPECT_EQ (p.play (constant (0.0f)), 0.0f);
    }

    TEST (Detector, ABrokenSampleSpoilsOnlyItsOwnFrame)
    {
        for (const auto bad : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                                -std::numeric_limits<float>::infinity() })
        {
            TestProcessor p (48000.0);
            auto spoilt = tone (440.0, 48000.0);
            // NaN passes the silence gate, and every score it touches is NaN, which neither sets
            // the fall nor beats a best score, so the frame reads 0. The next frame overwrites the
            // whole ring, so the tone reads normally again.
            spoilt[1000] = bad;
            EXPECT_EQ (p.play (spoilt), 0.0f) << bad;
            EXPECT_EQ (p.play (tone (440.0, 48000.0, frame, 0.5, frame)), 440.3669738769531f) << bad;
        }
    }

    // Reactivation in the middle of a frame starts the history afresh: the first analysis lands one
    // whole frame later and sees only what came after it. Until then the old reading stays.
    TEST (Detector, ReactivationMidFrameStartsAWholeNewFrame)
    {
        TestProcessor p (48000.0);
        ASSERT_EQ (p.play (tone (440.0, 48000.0)), 440.3669738769531f);

        // A pair 60 apart (800 Hz at 48 kHz) that an early analysis, or one reaching back, would see.
        p.play (impulses ({ { 0, 1.0f }, { 60, 1.0f } }, 1000));
        // prepareToPlay restarts the ring and counter but leaves the published value, so 440.37 Hz
        // holds through the next 2047 samples.
        p.processor.prepareToPlay (44100.0, 512);

        // A pair 100 apart at the new frame's very end: 441 Hz at 44.1 kHz if it is analysed alone.
        const auto after = impulses ({ { frame - 101, 1.0f }, { frame - 1, 1.0f } });

        // Fed one sample at a time, so any analysis before the new frame is complete would change
        // the reading.
        for (int played = 1; played < frame; ++played)
            ASSERT_EQ (p.play (Signal (1, after[(size_t) played - 1])), 440.3669738769531f) << "after " << played << " samples";

        // 44100 / 100 = 441: only the pair played after reactivation is seen, and at the new rate.
        EXPECT_EQ (p.play (Signal (1, after.back())), 441.0f);
    }

    TEST (Detector, InstancesAreIndependent)
    {
        TestProcessor a (48000.0), b (48000.0);
        const auto toneA = tone (440.0, 48000.0);
        const auto toneB = tone (1000.0, 48000.0);

        // The instances take turns, 4 blocks of 512 each, so any state shared between them would
        // blend the two frames.
        for (int block = 0; block < frame / 512; ++block)
        {
            a.play (Signal (toneA.begin() + block * 512, toneA.begin() + (block + 1) * 512));
            b.play (Signal (toneB.begin() + block * 512, toneB.begin() + (block + 1) * 512));
        }

        EXPECT_EQ (a.processor.getDetectedFrequency(), 440.3669738769531f);
        EXPECT_EQ (b.processor.getDetectedFrequency(), 1000.0f);
    }
}
