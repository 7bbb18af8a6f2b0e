#include "PitchAnalysis.h"

#include <algorithm>
#include <cmath>

namespace kel::pitch
{
    namespace
    {
        constexpr float meanFactor = 1.0f / static_cast<float> (frameSize);

        float rmsOf (const Frame& x) noexcept
        {
            float sumSq = 0.0f;

            for (const auto sample : x)
                sumSq += sample * sample;

            return std::sqrt (sumSq * meanFactor);
        }

        double energyOf (const Frame& x) noexcept
        {
            double energy = energyBias;

            for (const auto sample : x)
                energy += static_cast<double> (sample) * static_cast<double> (sample);

            return energy;
        }

        // Each product of two floats is exact in double; the sum runs in index order.
        double lagSum (const Frame& x, int lag) noexcept
        {
            double sum = 0.0;

            for (int i = 0; i < frameSize - lag; ++i)
                sum += static_cast<double> (x[(size_t) (i + lag)]) * static_cast<double> (x[(size_t) i]);

            return sum;
        }

        // 0 when no lag up to maxLag falls to the threshold (a constant or broken frame).
        int fallLag (const Frame& x, double energy, int maxLag) noexcept
        {
            for (int lag = 1; lag <= maxLag; ++lag)
                if (lagSum (x, lag) / energy <= clarityThreshold)
                    return lag;

            return 0;
        }
    }

    LagChoice chooseLag (const Frame& x, LagRange lags) noexcept
    {
        // NaN passes the gate on purpose: its scores then win nothing.
        if (rmsOf (x) < silenceThreshold)
            return {};

        const auto energy = energyOf (x);
        const auto fall = fallLag (x, energy, lags.maxLag);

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

    float frequencyFor (LagChoice choice, double sampleRate) noexcept
    {
        if (choice.lag > 0 && choice.score > clarityThreshold)
            return static_cast<float> (sampleRate / choice.lag);

        return 0.0f;
    }
}
