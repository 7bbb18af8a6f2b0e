#pragma once

#include <array>

/** The tuner's pitch analysis: normalised autocorrelation of one frame over whole-sample lags.

    Everything here is pure and allocation-free, so it runs on the audio thread and can be tested
    without a host. The arithmetic (precisions and orders of summation) is fixed: the thresholds act
    on the exact values it gives.
*/
namespace kel::pitch
{
    /** Ring length, analysis window and hop: one analysis per frameSize input samples. */
    constexpr int frameSize = 2048;

    constexpr double maxFrequency = 1500.0;
    constexpr double minFrequency = 50.0;
    constexpr int lagFloor = 2;
    /** The longest lag keeps at least one product in its sum. */
    constexpr int lagCeiling = frameSize - 1;

    /** Frames whose RMS lies below this are silence; compared in single precision. */
    constexpr float silenceThreshold = 1.0e-4f;
    /** Starting value of the frame-energy accumulator. */
    constexpr double energyBias = 1.0e-9;
    /** A lag's score must exceed this to name a pitch; compared in double precision. */
    constexpr double clarityThreshold = 0.3;

    /** One frame of mono samples, oldest first. */
    using Frame = std::array<float, frameSize>;

    /** Inclusive range of lags searched; minLag > maxLag is an empty range. */
    struct LagRange
    {
        int minLag;
        int maxLag;
    };

    /** Lags for periods from 1 / maxFrequency to 1 / minFrequency, truncated and kept within
        [lagFloor, lagCeiling]. */
    constexpr LagRange lagRangeFor (double sampleRate) noexcept
    {
        const auto shortest = static_cast<int> (sampleRate / maxFrequency);
        const auto longest = static_cast<int> (sampleRate / minFrequency);
        return { shortest < lagFloor ? lagFloor : shortest,
                 longest > lagCeiling ? lagCeiling : longest };
    }

    /** The winning lag of a frame and its score; lag 0 when no lag is a candidate. */
    struct LagChoice
    {
        int lag = 0;
        double score = 0.0;
    };

    /** Searches a frame for its best lag.

        Lags shorter than the fall lag (the first lag, counting from 1, whose score drops to the
        clarity threshold) are not candidates: they only measure how alike neighbouring samples are,
        and would otherwise beat a low note's own period. Silent frames have no candidate.
    */
    LagChoice chooseLag (const Frame& frame, LagRange lags) noexcept;

    /** The frequency that a lag choice publishes: sampleRate / lag, or 0 without a clear pitch. */
    float frequencyFor (LagChoice choice, double sampleRate) noexcept;
}
