#include "PitchAnalysis.h"

#include <algorithm>
#include <cstring>

#if defined (__x86_64__)
 #include <immintrin.h>
#endif

// The lag sums are nearly all of an analysis' work, and each lag's sum must still add its products
// in order of i. So the kernels sum many lags side by side, skewed: lane t of vector k holds the lag
// firstLag + lanes * k + t, and at iteration n adds that lag's product for i = n - t. Skewed that way,
// every lane of vector k multiplies x[n + firstLag + lanes * k] (one broadcast), and every vector
// multiplies the same x[n - t] (one load from the reversed frame). Lanes whose i lies before the
// frame's start or beyond their lag's last product are masked, never fed with zeros: a zero times
// an infinity would put a NaN where a plain loop has no product at all.
//
// Each instruction set is a small struct of the operations the kernel needs. The kernel is written
// once and flattened into one function per set that carries the set's target attribute, so the
// module runs on any x86-64 CPU and picks its path at run time.
namespace kel::pitch
{
    namespace
    {
        struct Scalar
        {
            using Vector = double;
            using Mask = bool;
            static constexpr int lanes = 1;

            static void load (Vector& v, const double* p) noexcept { v = *p; }
            static void broadcast (Vector& v, const double* p) noexcept { v = *p; }
            static void lanesUpTo (Mask& m, int) noexcept { m = true; }
            static void multiplyAdd (Vector& sum, const Vector& a, const Vector& b) noexcept { sum += a * b; }
            static void multiplyAddWhere (const Mask& m, Vector& sum, const Vector& a, const Vector& b) noexcept { if (m) sum += a * b; }
        };

       #if defined (__x86_64__)
        // The x86-64 baseline has no fused multiply-add; the products are exact, so a multiply and
        // an add give the same bits.
        struct Sse2
        {
            using Vector = __m128d;
            using Mask = __m128d;
            static constexpr int lanes = 2;

            static void load (Vector& v, const double* p) noexcept { v = _mm_loadu_pd (p); }
            static void broadcast (Vector& v, const double* p) noexcept { v = _mm_set1_pd (*p); }
            static void lanesUpTo (Mask& m, int n) noexcept { m = _mm_cmple_pd (_mm_set_pd (1.0, 0.0), _mm_set1_pd (n)); }
            static void multiplyAdd (Vector& sum, const Vector& a, const Vector& b) noexcept { sum = _mm_add_pd (sum, _mm_mul_pd (a, b)); }

            static void multiplyAddWhere (const Mask& m, Vector& sum, const Vector& a, const Vector& b) noexcept
            {
                const auto added = _mm_add_pd (sum, _mm_mul_pd (a, b));
                sum = _mm_or_pd (_mm_and_pd (m, added), _mm_andnot_pd (m, sum));
            }
        };

        struct Avx2
        {
            using Vector = __m256d;
            using Mask = __m256d;
            static constexpr int lanes = 4;

            [[gnu::target ("avx2,fma")]] static void load (Vector& v, const double* p) noexcept { v = _mm256_loadu_pd (p); }
            [[gnu::target ("avx2,fma")]] static void broadcast (Vector& v, const double* p) noexcept { v = _mm256_broadcast_sd (p); }
            [[gnu::target ("avx2,fma")]] static void lanesUpTo (Mask& m, int n) noexcept { m = _mm256_cmp_pd (_mm256_set_pd (3.0, 2.0, 1.0, 0.0), _mm256_set1_pd (n), _CMP_LE_OQ); }
            [[gnu::target ("avx2,fma")]] static void multiplyAdd (Vector& sum, const Vector& a, const Vector& b) noexcept { sum = _mm256_fmadd_pd (a, b, sum); }
            [[gnu::target ("avx2,fma")]] static void multiplyAddWhere (const Mask& m, Vector& sum, const Vector& a, const Vector& b) noexcept { sum = _mm256_blendv_pd (sum, _mm256_fmadd_pd (a, b, sum), m); }
        };

        struct Avx512
        {
            using Vector = __m512d;
            using Mask = __mmask8;
            static constexpr int lanes = 8;

            [[gnu::target ("avx512f")]] static void load (Vector& v, const double* p) noexcept { v = _mm512_loadu_pd (p); }
            [[gnu::target ("avx512f")]] static void broadcast (Vector& v, const double* p) noexcept { v = _mm512_set1_pd (*p); }
            static void lanesUpTo (Mask& m, int n) noexcept { m = (Mask) (n >= lanes - 1 ? 0xffu : (2u << n) - 1u); }
            [[gnu::target ("avx512f")]] static void multiplyAdd (Vector& sum, const Vector& a, const Vector& b) noexcept { sum = _mm512_fmadd_pd (a, b, sum); }
            [[gnu::target ("avx512f")]] static void multiplyAddWhere (const Mask& m, Vector& sum, const Vector& a, const Vector& b) noexcept { sum = _mm512_mask3_fmadd_pd (a, b, sum, m); }
        };

        static_assert (Avx512::lanes == widestLanes);
       #endif

        // Enough vectors in flight to hide the latency of the additions.
        constexpr int vectorsInFlight = 8;

        template <typename Isa>
        void sumLagBlock (const ReversedFrame& frame, int firstLag, double* sums) noexcept
        {
            using Vector = typename Isa::Vector;
            constexpr int lanes = Isa::lanes;
            constexpr int lagsPerPass = lanes * vectorsInFlight;
            static_assert (lagBlockSize % lagsPerPass == 0);

            // x[m] is newest[-m].
            const double* const newest = frame.samples.data() + frameSize - 1;

            for (int pass = 0; pass < lagBlockSize; pass += lagsPerPass)
            {
                // Lane t of vector k has a product at iteration n once n - t >= 0 (it has started) and
                // while n + lag + lanes * k < frameSize (its vector has not run off the frame's end).
                const int lag = firstLag + pass;
                const int end = std::max (0, frameSize - lag);
                const int allStarted = lanes - 1;
                const int allRunning = end - lanes * (vectorsInFlight - 1);

                Vector acc[vectorsInFlight];

                for (int k = 0; k < vectorsInFlight; ++k)
                    Isa::load (acc[k], sums + pass + lanes * k);

                const auto edgeStep = [&] (int n)
                {
                    Vector early, late;
                    typename Isa::Mask started;
                    Isa::load (early, newest - n);
                    Isa::lanesUpTo (started, n);

                    for (int k = 0; k < vectorsInFlight; ++k)
                    {
                        if (n + lag + lanes * k < frameSize)
                        {
                            Isa::broadcast (late, newest - (n + lag + lanes * k));
                            Isa::multiplyAddWhere (started, acc[k], late, early);
                        }
                    }
                };

                int n = 0;

                for (; n < std::min (allStarted, end); ++n)
                    edgeStep (n);

                for (; n < allRunning; ++n)
                {
                    Vector early, late;
                    Isa::load (early, newest - n);

                    for (int k = 0; k < vectorsInFlight; ++k)
                    {
                        Isa::broadcast (late, newest - (n + lag + lanes * k));
                        Isa::multiplyAdd (acc[k], late, early);
                    }
                }

                for (; n < end; ++n)
                    edgeStep (n);

                for (int k = 0; k < vectorsInFlight; ++k)
                    std::memcpy (sums + pass + lanes * k, &acc[k], sizeof (Vector));
            }
        }

        [[gnu::flatten]] void sumLagBlockScalar (const ReversedFrame& frame, int firstLag, double* sums) noexcept
        {
            sumLagBlock<Scalar> (frame, firstLag, sums);
        }

       #if defined (__x86_64__)
        [[gnu::flatten]] void sumLagBlockSse2 (const ReversedFrame& frame, int firstLag, double* sums) noexcept
        {
            sumLagBlock<Sse2> (frame, firstLag, sums);
        }

        [[gnu::target ("avx2,fma"), gnu::flatten]] void sumLagBlockAvx2 (const ReversedFrame& frame, int firstLag, double* sums) noexcept
        {
            sumLagBlock<Avx2> (frame, firstLag, sums);
        }

        [[gnu::target ("avx512f"), gnu::flatten]] void sumLagBlockAvx512 (const ReversedFrame& frame, int firstLag, double* sums) noexcept
        {
            sumLagBlock<Avx512> (frame, firstLag, sums);
        }
       #endif
    }

    std::vector<LagSumPath> availableLagSumPaths()
    {
        std::vector<LagSumPath> paths;

       #if defined (__x86_64__)
        if (__builtin_cpu_supports ("avx512f"))
            paths.push_back ({ "avx512", sumLagBlockAvx512 });

        if (__builtin_cpu_supports ("avx2") && __builtin_cpu_supports ("fma"))
            paths.push_back ({ "avx2", sumLagBlockAvx2 });

        paths.push_back ({ "sse2", sumLagBlockSse2 });
       #endif

        paths.push_back ({ "scalar", sumLagBlockScalar });
        return paths;
    }
}
