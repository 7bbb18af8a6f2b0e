/*
 * Checks, bit for bit, that every lag-sum path the pitch analysis offers gives the same results as
 * the plain scalar loops in PlainAnalysis.h. Frames of many kinds come from a generator seeded
 * with the sample rate, so each setting replays the same frames on every run. One test runs whole
 * lag searches over four sample rates, with and without denormal flushing, and compares the chosen
 * lag, its score and the published frequency. The other compares the raw sum of every lag in a
 * block. Each LagSearch wraps one path's addLagSums and is reused for every frame.
 */
#include "PlainAnalysis.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>
#include <optional>
#include <random>

using kel::pitch::Frame;

namespace
{
    constexpr int frameSize = kel::pitch::frameSize;
    constexpr double twoPi = juce::MathConstants<double>::twoPi;

    using Random = std::mt19937;

    // A new distribution is made on each call; the result lies in [low, high).
    double uniform (Random& rng, double low, double high) { return std::uniform_real_distribution<double> (low, high) (rng); }
    // Draws uniformly in the log domain, so each decade is equally likely: over 30 to 5000 Hz,
    // half the draws fall below the geometric mean of about 387 Hz.
    double logUniform (Random& rng, double low, double high) { return std::exp (uniform (rng, std::log (low), std::log (high))); }
    // Both ends are included, unlike uniform.
    int anyOf (Random& rng, int low, int high) { return std::uniform_int_distribution<int> (low, high) (rng); }
    size_t anyPosition (Random& rng) { return (size_t) anyOf (rng, 0, frameSize - 1); }

    // The random starting phase keeps sample 0 from always being zero. Each sample is amplitude *
    // sin (2π f k / rate + phase), worked in double and rounded to float.
    Frame sine (Random& rng, double frequency, double amplitude, double sampleRate)
    {
        const auto phase = uniform (rng, 0.0, twoPi);
        Frame x;

        for (int k = 0; k < frameSize; ++k)
            x[(size_t) k] = (float) (amplitude * std::sin (twoPi * frequency * k / sampleRate + phase));

        return x;
    }

    // Takes a by value and returns the sum, so neither caller's frame changes.
    Frame add (Frame a, const Frame& b)
    {
        for (size_t k = 0; k < a.size(); ++k)
            a[k] += b[k];

        return a;
    }

    // Each sample is drawn on its own from [-amplitude, amplitude).
    Frame noise (Random& rng, double amplitude)
    {
        Frame x;

        for (auto& v : x)
            v = (float) uniform (rng, -amplitude, amplitude);

        return x;
    }

    // Frequency and amplitude are both log-uniform, so quiet tones down to 1e-5 are as common per
    // decade as loud ones.
    Frame anyTone (Random& rng, double sampleRate)
    {
        return sine (rng, logUniform (rng, 30.0, 5000.0), logUniform (rng, 1.0e-5, 1.0), sampleRate);
    }

    // Half the time starts from a tone, otherwise from silence. About one sample in four is then
    // replaced by a value below 2^-127 in magnitude, under float's smallest normal of 2^-126, so
    // it becomes a denormal or rounds to zero.
    Frame withDenormals (Random& rng, double sampleRate)
    {
        auto x = anyOf (rng, 0, 1) == 0 ? anyTone (rng, sampleRate) : Frame {};

        for (auto& v : x)
            if (anyOf (rng, 0, 3) == 0)
                v = (float) std::ldexp (uniform (rng, -1.0, 1.0), -127 - anyOf (rng, 0, 22));

        return x;
    }

    // One to three positions get NaN, +inf or -inf. Positions can repeat, so fewer may end up
    // broken.
    Frame withBrokenSamples (Random& rng, double sampleRate)
    {
        auto x = anyTone (rng, sampleRate);
        const float broken[] = { std::numeric_limits<float>::quiet_NaN(),
                                 std::numeric_limits<float>::infinity(),
                                 -std::numeric_limits<float>::infinity() };

        for (int n = anyOf (rng, 1, 3); n > 0; --n)
            x[anyPosition (rng)] = broken[anyOf (rng, 0, 2)];

        return x;
    }

    // The name labels failure traces; make builds one frame from the generator and the sample
    // rate.
    struct Kind
    {
        const char* name;
        std::function<Frame (Random&, double sampleRate)> make;
    };

    // Everything a host may feed the tuner, and the corners of the arithmetic: ties, scores near the
    // threshold, a single-precision sum of squares that overflows, denormals, NaN and infinities.
    const std::vector<Kind> kinds {
        { "tone", anyTone },
        { "tone with an offset", [] (Random& rng, double rate)
            {
                auto x = anyTone (rng, rate);
                // A DC offset of up to ±0.5 shifts the whole frame.
                const auto offset = (float) uniform (rng, -0.5, 0.5);

                for (auto& v : x)
                    v += offset;

                return x;
            } },
        { "harmonics", [] (Random& rng, double rate)
            {
                const auto fundamental = logUniform (rng, 40.0, 1500.0);
                auto x = sine (rng, fundamental, uniform (rng, 0.05, 0.5), rate);

                // Counts down from n to 2, adding n - 1 overtones: with n = 4, harmonics 4, 3 and
                // 2, each with its own phase and an amplitude of at most 0.5 / h.
                for (int h = anyOf (rng, 2, 8); h > 1; --h)
                    x = add (x, sine (rng, fundamental * h, uniform (rng, 0.0, 0.5) / h, rate));

                return x;
            } },
        { "noise", [] (Random& rng, double) { return noise (rng, logUniform (rng, 1.0e-4, 1.0)); } },
        { "tone in noise", [] (Random& rng, double rate) { return add (anyTone (rng, rate), noise (rng, logUniform (rng, 1.0e-4, 0.5))); } },
        { "impulses", [] (Random& rng, double)
            {
                Frame x {};

                // One to four random samples are set; positions can coincide.
                for (int n = anyOf (rng, 1, 4); n > 0; --n)
                    x[anyPosition (rng)] = (float) uniform (rng, -1.0, 1.0);

                return x;
            } },
        { "impulse train", [] (Random& rng, double)
            {
                Frame x {};
                // Pulses of 0.5 repeat every period samples, starting somewhere in the first
                // period: with period 1000 and start 999, the next pulse is at 1999.
                const auto period = anyOf (rng, 2, 1000);

                for (auto k = anyOf (rng, 0, period - 1); k < frameSize; k += period)
                    x[(size_t) k] = 0.5f;

                return x;
            } },
        { "constant", [] (Random& rng, double)
            {
                // The random value is drawn even when one of the fixed values is picked, so each
                // frame uses the same number of draws. A value of 0 gives a silent frame.
                const float values[] = { 0.0f, 0.5f, -0.25f, (float) uniform (rng, -1.0, 1.0) };
                Frame x;
                x.fill (values[anyOf (rng, 0, 3)]);
                return x;
            } },
        { "denormals", withDenormals },
        { "huge tone", [] (Random& rng, double rate) { return sine (rng, logUniform (rng, 30.0, 5000.0), 1.0e37, rate); } },
        { "broken samples", withBrokenSamples },
    };

    // Compares by bit pattern, so 0.0 and -0.0 differ and two identical NaNs are equal, where ==
    // would reject every NaN.
    uint64_t bitsOf (double v) { uint64_t bits; std::memcpy (&bits, &v, sizeof bits); return bits; }
    uint32_t bitsOf (float v) { uint32_t bits; std::memcpy (&bits, &v, sizeof bits); return bits; }

    struct Setting
    {
        double sampleRate;
        bool flushDenormals;
    };

    // Google Test calls this to print the parameter in failure messages.
    void PrintTo (const Setting& s, std::ostream* os) { *os << s.sampleRate << " Hz" << (s.flushDenormals ? ", denormals flushed" : ""); }

    std::string nameOf (const testing::TestParamInfo<Setting>& info)
    {
        // For example, { 44100, true } gives "44100Hz_DenormalsFlushed". The cast drops any
        // fraction of the rate.
        return std::to_string ((int) info.param.sampleRate) + "Hz" + (info.param.flushDenormals ? "_DenormalsFlushed" : "");
    }

    class FastAnalysis : public testing::TestWithParam<Setting> {};

    TEST_P (FastAnalysis, MatchesThePlainLoopOnEveryPath)
    {
        // With eleven kinds this is 880 frames per setting.
        constexpr int framesPerKind = 80;
        const auto [sampleRate, flushDenormals] = GetParam();
        const auto lags = kel::pitch::lagRangeFor (sampleRate);
        const auto paths = kel::pitch::availableLagSumPaths();
        // Denormals are flushed on the audio thread; both modes must agree with the plain loop.
        std::optional<juce::ScopedNoDenormals> noDenormals;

        if (flushDenormals)
            noDenormals.emplace();

        // One search per path, reused across all frames, so any state a search keeps between calls
        // must not change its answers.
        std::vector<kel::pitch::LagSearch> searches;

        for (const auto& path : paths)
            searches.emplace_back (path.addLagSums);

        Random rng ((unsigned) sampleRate);

        for (int index = 0; index < framesPerKind * (int) kinds.size(); ++index)
        {
            // Kinds take turns: frame 12 is kind 1, "tone with an offset".
            const auto& kind = kinds[(size_t) index % kinds.size()];
            const auto frame = kind.make (rng, sampleRate);
            // The reference comes from the plain loops once per frame; every path must then match
            // it.
            const auto expected = kel::plain::chooseLag (frame, lags);
            const auto published = kel::plain::detectedFrequency (expected, sampleRate);

            for (size_t p = 0; p < paths.size(); ++p)
            {
                SCOPED_TRACE (testing::Message() << paths[p].name << " path, frame " << index << " (" << kind.name << ")");
                const auto choice = searches[p].chooseLag (frame, lags);
                ASSERT_EQ (choice.lag, expected.lag);
                // The score must match bit for bit, not just within a tolerance.
                ASSERT_EQ (bitsOf (choice.score), bitsOf (expected.score)) << choice.score << " vs " << expected.score;
                ASSERT_EQ (bitsOf (kel::pitch::frequencyFor (choice, sampleRate)), bitsOf (published));
            }
        }
    }

    // Four rates, each with flushing off and on: eight settings.
    INSTANTIATE_TEST_SUITE_P (SampleRates, FastAnalysis, testing::Values (
        Setting { 44100.0, false }, Setting { 48000.0, false }, Setting { 96000.0, false }, Setting { 192000.0, false },
        Setting { 44100.0, true }, Setting { 48000.0, true }, Setting { 96000.0, true }, Setting { 192000.0, true }), nameOf);

    // Every lag's sum, not just the winner's: blocks at the frame's start, straddling its end and
    // past it. A NaN's payload is no part of the result, so any NaN matches any other.
    TEST (LagSums, EveryPathAddsEachLagsProductsInOrder)
    {
        // A fixed seed makes the four frames the same on every run.
        Random rng (7);
        const Frame frames[] = { anyTone (rng, 48000.0), noise (rng, 1.0), withDenormals (rng, 48000.0), withBrokenSamples (rng, 48000.0) };

        for (const auto& path : kel::pitch::availableLagSumPaths())
        {
            for (const auto& frame : frames)
            {
                kel::pitch::ReversedFrame reversed;
                // The samples are written in reverse order, the layout addLagSums reads.
                std::copy (frame.rbegin(), frame.rend(), reversed.samples.begin());

                // Lag 0 is included as well; its plain sum is the frame's sum of squares.
                for (const auto firstLag : { 0, 1, 5, 31, 64, 1000, 1984, 1985, 2000, 2047, 2048 })
                {
                    // Starts from zero because addLagSums adds into the buffer, so each entry ends
                    // up as that lag's sum alone.
                    std::array<double, kel::pitch::lagBlockSize> sums {};
                    path.addLagSums (reversed, firstLag, sums.data());

                    for (int j = 0; j < kel::pitch::lagBlockSize; ++j)
                    {
                        const auto lag = firstLag + j;
                        // Past the frame's end the plain loop would run no steps, so zero is
                        // expected.
                        const auto expected = lag < frameSize ? kel::plain::lagSum (frame, lag) : 0.0;
                        const auto actual = sums[(size_t) j];

                        if (! (std::isnan (expected) && std::isnan (actual)))
                        {
                            ASSERT_EQ (bitsOf (actual), bitsOf (expected)) << path.name << " path, lag " << lag << ": " << actual << " vs " << expected;
                        }
                    }
                }
            }
        }
    }
}
