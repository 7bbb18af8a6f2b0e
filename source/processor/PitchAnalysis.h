#pragma once

#include <array>
#include <vector>

/** The tuner's pitch analysis: normalised autocorrelation of one frame over whole-sample lags.

    Nothing here allocates once constructed, so it runs on the audio thread, and it can be tested
    without a host. The arithmetic (precisions and orders of summation) is fixed: the thresholds act
    on the exact values it gives, so the fast paths reproduce a plain loop to the last bit.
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

    /** Lags that one call of a lag-sum kernel sums. */
    constexpr int lagBlockSize = 64;
    /** Lanes of the widest instruction set; the kernels read up to one vector past a frame's end. */
    constexpr int widestLanes = 8;

    /** A frame widened to double, newest sample first (the order the lag-sum kernels read it in),
        followed by zeros that their widest loads may touch but never use. */
    struct ReversedFrame
    {
        alignas (64) std::array<double, frameSize + widestLanes - 1> samples {};
    };

    /** Adds to sums[j], for every j below lagBlockSize, the sum of x[i + lag] * x[i] over
        i = 0 ... frameSize - 1 - lag with lag = firstLag + j, in order of i: each product is exact in
        double and each addition rounds once, exactly as a plain loop would. Lags that reach past the
        frame add nothing.
    */
    using LagSumKernel = void (*) (const ReversedFrame& frame, int firstLag, double* sums) noexcept;

    /** One instruction-set path through the lag sums. */
    struct LagSumPath
    {
        const char* name;
        LagSumKernel addLagSums;
    };

    /** The paths this CPU can run, fastest first; the last is scalar code that runs anywhere. */
    std::vector<LagSumPath> availableLagSumPaths();

    /** Searches frames for their best lag.

        Lags shorter than the fall lag (the first lag, counting from 1, whose score drops to the
        clarity threshold) are not candidates: they only measure how alike neighbouring samples are,
        and would otherwise beat a low note's own period. Silent frames have no candidate.

        The search keeps its double-precision copy of the frame, so an analysis allocates nothing.
    */
    class LagSearch
    {
    public:
        explicit LagSearch (LagSumKernel kernel = availableLagSumPaths().front().addLagSums);

        LagChoice chooseLag (const Frame& frame, LagRange lags) noexcept;

    private:
        LagSumKernel addLagSums;
        ReversedFrame reversed;
    };

    /** The frequency that a lag choice publishes: sampleRate / lag, or 0 without a clear pitch. */
    float frequencyFor (LagChoice choice, double sampleRate) noexcept;
}
