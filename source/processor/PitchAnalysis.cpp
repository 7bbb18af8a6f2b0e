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
    }

    LagSearch::LagSearch (LagSumKernel kernel)
        : addLagSums (kernel)
    {
    }

    LagChoice LagSearch::chooseLag (const Frame& x, LagRange lags) noexcept
    {
        // NaN passes the gate on purpose: its scores then win nothing.
        if (rmsOf (x) < silenceThreshold)
            return {};

        for (size_t k = 0; k < x.size(); ++k)
            reversed.samples[x.size() - 1 - k] = x[k];

        // Lag 0's sum, started at the bias, is the frame's energy: the first block yields it together
        // with the lags that look for the fall.
        double energy = 0.0;
        int fall = 0;
        LagChoice best;

        for (int firstLag = 0; firstLag <= lags.maxLag; firstLag += lagBlockSize)
        {
            // Once the fall is known, the lags below minLag are of no more use.
            if (fall > 0)
                firstLag = std::max (firstLag, lags.minLag);

            std::array<double, lagBlockSize> sums {};

            if (firstLag == 0)
                sums[0] = energyBias;

            addLagSums (reversed, firstLag, sums.data());

            for (int j = 0; j < lagBlockSize && firstLag + j <= lags.maxLag; ++j)
            {
                const auto lag = firstLag + j;

                if (lag == 0)
                {
                    energy = sums[0];
                    continue;
                }

                const auto score = sums[(size_t) j] / energy;

                if (fall == 0 && score <= clarityThreshold)
                    fall = lag;

                if (fall > 0 && lag >= lags.minLag && score > best.score)
                    best = { lag, score };
            }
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
