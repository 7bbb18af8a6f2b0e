/*
 * Builds float sample vectors for tuner tests: sines, constants, seeded noise, sparse impulses,
 * concatenation and negation. hostileStretch picks one of ten extreme sample patterns by kind.
 * Every signal is a plain std::vector<float>, so they combine freely, and frame sets the default
 * length to one analysis frame.
 */
#pragma once

#include <juce_core/juce_core.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

// Test signals: tones, constants, noise and impulses, and every kind of sample a host may send.
namespace kel::test
{
    using Signal = std::vector<float>;

    /** The tuner's analysis frame, in samples. */
    constexpr int frame = 2048;

    /** amplitude * sin (2 pi f k / sampleRate + phase) for k = first, first + 1, ..., rounded to float. */
    inline Signal tone (double frequency, double sampleRate, int length = frame,
                        double amplitude = 0.5, int first = 0, double phase = 0.0)
    {
        // The phase comes from the absolute index first + k in double precision. A tone built in
        // pieces with matching first offsets therefore joins without a jump.
        Signal s ((size_t) length);

        for (int k = 0; k < length; ++k)
            s[(size_t) k] = (float) (amplitude * std::sin (juce::MathConstants<double>::twoPi * frequency * (first + k) / sampleRate + phase));

        return s;
    }

    inline Signal constant (float value, int length = frame) { return Signal ((size_t) length, value); }

    // mt19937 is fully specified, so the same seed always gives the same samples, each in [-0.5,
    // 0.5).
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

    // Each position indexes the vector directly, so it must lie in [0, length). A repeated
    // position keeps the last amplitude given.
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

    // Takes its argument by value and returns that modified copy, leaving the caller's signal
    // untouched.
    inline Signal negated (Signal s)
    {
        for (auto& v : s)
            v = -v;

        return s;
    }

    /** Every kind of sample value a host can send, one kind per stretch of blocks. */
    inline Signal hostileStretch (int kind, int length)
    {
        // Switches value every 64 samples: samples 0 to 63 get a, 64 to 127 get b, and so on.
        const auto alternating = [length] (float a, float b)
        {
            Signal s ((size_t) length);
            for (int i = 0; i < length; ++i)
                s[(size_t) i] = (i / 64) % 2 == 0 ? a : b;
            return s;
        };

        // Kinds 0 to 8 select fixed patterns. Any other remainder falls to noise seeded by the
        // full kind, so 9, 19 and 29 give different noise.
        switch (kind % 10)
        {
            case 0:  return constant (std::numeric_limits<float>::quiet_NaN(), length);
            case 1:  return constant (std::numeric_limits<float>::infinity(), length);
            case 2:  return constant (-std::numeric_limits<float>::infinity(), length);
            // FLT_TRUE_MIN is the smallest positive subnormal, and half of FLT_MIN is also
            // subnormal.
            case 3:  return alternating (FLT_TRUE_MIN, -FLT_MIN * 0.5f);    // denormals
            case 4:  return alternating (FLT_MAX, -FLT_MAX);
            case 5:  return constant (0.0f, length);
            case 6:  return alternating (1.0f, -1.0f);                      // full-scale square
            case 7:  return constant (1.0f, length);                        // DC
            // NaN blocks alternate with finite 0.5 blocks, so valid audio follows invalid audio.
            case 8:  return alternating (std::numeric_limits<float>::quiet_NaN(), 0.5f);
            default: return noise ((unsigned) kind, length);
        }
    }
}
