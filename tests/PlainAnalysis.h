#pragma once

#include "processor/PitchAnalysis.h"

#include <algorithm>
#include <cmath>

// The analysis as plain scalar loops, in the precisions and orders of summation that define its
// results. The plug-in's fast paths must match it to the bit; the benchmarks measure them against it.
namespace kel::plain
{
    using pitch::Frame;
    using pitch::LagChoice;
    using pitch::LagRange;

    inline double lagSum (const Frame& x, int lag) noexcept
    {
        double sum = 0.0;

        for (int i = 0; i < pitch::frameSize - lag; ++i)
            sum += static_cast<double> (x[(size_t) (i + lag)]) * static_cast<double> (x[(size_t) i]);

        return sum;
    }

    inline LagChoice chooseLag (const Frame& x, LagRange lags) noexcept
    {
        float sumSq = 0.0f;

        for (const auto sample : x)
            sumSq += sample * sample;

        if (std::sqrt (sumSq * 0.00048828125f) < pitch::silenceThreshold)
            return {};

        double energy = pitch::energyBias;

        for (const auto sample : x)
            energy += static_cast<double> (sample) * static_cast<double> (sample);

        int fall = 0;

        for (int lag = 1; lag <= lags.maxLag && fall == 0; ++lag)
            if (lagSum (x, lag) / energy <= pitch::clarityThreshold)
                fall = lag;

        if (fall == 0)
            return {};

        LagChoice best;

        for (int lag = std::max (lags.minLag, fall); lag <= lags.maxLag; ++lag)
        {
            const auto score = lagSum (x, lag) / energy;

            if (score > best.score)
                best = { lag, score };
        }

        return best;
    }

    /** The value an analysis publishes for its best lag. */
    inline float detectedFrequency (LagChoice best, double sampleRate) noexcept
    {
        if (best.lag > 0 && best.score > pitch::clarityThreshold)
            return static_cast<float> (sampleRate / best.lag);

        return 0.0f;
    }
}
