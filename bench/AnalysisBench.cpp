/*
 * Benchmarks pitch-lag choice on a 440 Hz tone and on noise at four sample rates, timing the plain
 * loop and each lag-sum path that this CPU supports. It also times one processBlock call per rate
 * through a test processor. main registers every benchmark before Initialize parses the command
 * line. SpeedUpReporter prints the normal console table, keeps each benchmark's lowest adjusted
 * real time by name, and then looks results up again under names rebuilt with benchmarkName.
 */
#include "PlainAnalysis.h"
#include "TestProcessor.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <iomanip>
#include <map>

// The analysis as the plain loop does it and on each lag-sum path, and the one processBlock call in
// every frame that carries an analysis: the worst call a host sees.
namespace
{
    using kel::pitch::Frame;

    // Used both to register the benchmarks and to lay out the speed-up table, so a rate added here
    // appears in both.
    const double sampleRates[] = { 44100.0, 48000.0, 96000.0, 192000.0 };
    const char* const signalNames[] = { "tone", "noise" };
    // This is both the prefix of the registered names and the key the reporter searches for, so
    // the two always match.
    const char* const plainLoop = "plain loop";
    constexpr int hostBlockSize = 32;

    // Copies only the first frame.size() samples, so the signal must hold at least a whole frame.
    Frame frameOf (const kel::test::Signal& signal)
    {
        Frame frame;
        std::copy_n (signal.begin(), frame.size(), frame.begin());
        return frame;
    }

    // Any name other than "tone" gets noise.
    Frame signalFrame (const std::string& signal, double sampleRate)
    {
        return frameOf (signal == "tone" ? kel::test::tone (440.0, sampleRate) : kel::test::noise (1));
    }

    // The reporter rebuilds these names to find results, so the format is a shared key. For
    // example, ("plain loop", 48000.0, "tone") gives "plain loop/48000 Hz/tone", and the rate is
    // truncated to a whole number.
    std::string benchmarkName (const std::string& analysis, double sampleRate, const std::string& signal)
    {
        return analysis + "/" + std::to_string ((int) sampleRate) + " Hz/" + signal;
    }

    void analysePlainly (benchmark::State& state, double sampleRate, Frame frame)
    {
        // The lag range is worked out once, outside the timed loop, so only chooseLag is measured.
        const auto lags = kel::pitch::lagRangeFor (sampleRate);

        for (auto _ : state)
            benchmark::DoNotOptimize (kel::plain::chooseLag (frame, lags));
    }

    void analyseFast (benchmark::State& state, double sampleRate, Frame frame, kel::pitch::LagSumKernel kernel)
    {
        const auto lags = kel::pitch::lagRangeFor (sampleRate);
        // The search is built once with the chosen kernel, and every iteration reuses it.
        kel::pitch::LagSearch search (kernel);

        for (auto _ : state)
            benchmark::DoNotOptimize (search.chooseLag (frame, lags));
    }

    // Times only the block that completes a frame; the 63 blocks before it go untimed.
    void processBlockCarryingAnAnalysis (benchmark::State& state, double sampleRate)
    {
        using Clock = std::chrono::steady_clock;
        kel::test::TestProcessor p (sampleRate);
        const auto signal = kel::test::tone (440.0, sampleRate);
        juce::AudioBuffer<float> buffer (2, hostBlockSize);
        juce::MidiBuffer midi;
        double total = 0.0;

        for (auto _ : state)
        {
            // Each pass feeds the same first frame of the tone through the processor, one host
            // block at a time.
            for (int start = 0; start < kel::pitch::frameSize; start += hostBlockSize)
            {
                for (int channel = 0; channel < 2; ++channel)
                    buffer.copyFrom (channel, 0, signal.data() + start, hostBlockSize);

                if (start + hostBlockSize < kel::pitch::frameSize)
                {
                    p.processor.processBlock (buffer, midi);
                    continue;
                }

                // Because this benchmark uses manual time, the only time recorded is the seconds
                // handed to SetIterationTime.
                const auto begin = Clock::now();
                p.processor.processBlock (buffer, midi);
                const auto seconds = std::chrono::duration<double> (Clock::now() - begin).count();
                state.SetIterationTime (seconds);
                total += seconds;
            }
        }

        // Mean timed call length as a percentage of one block's real-time length. At 48000 Hz a
        // 32-sample block lasts about 667 µs, so a 6.67 µs call gives 1%.
        state.counters["share_of_the_block_%"] = 100.0 * total / (double) state.iterations() / (hostBlockSize / sampleRate);
    }

    // The console report, then how many times faster than the plain loop each path ran, from each
    // benchmark's quietest repetition.
    class SpeedUpReporter : public benchmark::ConsoleReporter
    {
    public:
        // The first path is reported as the plug-in's, and availableLagSumPaths always appends
        // "scalar", so front() has an element.
        explicit SpeedUpReporter (std::vector<kel::pitch::LagSumPath> pathsToCompare)
            : ConsoleReporter (OO_Tabular), paths (std::move (pathsToCompare)) {}

        // This can be called once per repetition, so the minimum is folded in across calls.
        // Aggregate rows and failed runs are ignored.
        void ReportRuns (const std::vector<Run>& runs) override
        {
            ConsoleReporter::ReportRuns (runs);

            for (const auto& run : runs)
            {
                if (run.run_type != Run::RT_Iteration || run.error_occurred)
                    continue;

                // The first run of a name is stored as it is, and later runs only lower the stored
                // time.
                const auto [entry, isNew] = quietest.try_emplace (run.benchmark_name(), run.GetAdjustedRealTime());

                if (! isNew)
                    entry->second = std::min (entry->second, run.GetAdjustedRealTime());
            }
        }

        void Finalize() override
        {
            ConsoleReporter::Finalize();
            auto& out = GetOutputStream();
            out << "\nplain loop / path (the plug-in runs " << paths.front().name << ")\n" << std::fixed << std::setprecision (1);

            for (const auto rate : sampleRates)
            {
                for (const auto* signal : signalNames)
                {
                    // A rate and signal whose plain-loop result is missing, for example one
                    // filtered out on the command line, gets no row.
                    const auto plain = quietest.find (benchmarkName (plainLoop, rate, signal));

                    if (plain == quietest.end())
                        continue;

                    out << std::setw (7) << (int) rate << " Hz " << std::setw (6) << signal;

                    // The ratio is plain time over path time. A plain loop at 40 µs and a path at
                    // 10 µs prints 4.0x, and paths without a result are left off the row.
                    for (const auto& path : paths)
                        if (const auto fast = quietest.find (benchmarkName (path.name, rate, signal)); fast != quietest.end())
                            out << "   " << path.name << " " << std::setw (5) << plain->second / fast->second << "x";

                    out << "\n";
                }
            }
        }

    private:
        std::vector<kel::pitch::LagSumPath> paths;
        // The lowest adjusted real time per benchmark name. Every benchmark is registered in
        // microseconds, so the ratios compare like units.
        std::map<std::string, double> quietest;
    };
}

int main (int argc, char** argv)
{
    // Keeps JUCE initialised for as long as the benchmarks create and run processors.
    juce::ScopedJuceInitialiser_GUI juce;
    // Queried once, so the registered names and the reporter's columns come from the same list.
    const auto paths = kel::pitch::availableLagSumPaths();

    for (const auto rate : sampleRates)
    {
        for (const auto* signal : signalNames)
        {
            // One frame per rate and signal, shared by the plain loop and every path, so they all
            // analyse identical input.
            const auto frame = signalFrame (signal, rate);
            benchmark::RegisterBenchmark (benchmarkName (plainLoop, rate, signal).c_str(), analysePlainly, rate, frame)
                ->Unit (benchmark::kMicrosecond);

            for (const auto& path : paths)
                benchmark::RegisterBenchmark (benchmarkName (path.name, rate, signal).c_str(), analyseFast, rate, frame, path.addLagSums)
                    ->Unit (benchmark::kMicrosecond);
        }

        // Manual time makes the reported time only that of the frame-completing call, not the
        // untimed blocks before it.
        benchmark::RegisterBenchmark (("processBlock carrying an analysis/" + std::to_string ((int) rate) + " Hz/"
                                       + std::to_string (hostBlockSize) + " samples").c_str(),
                                      processBlockCarryingAnAnalysis, rate)
            ->UseManualTime()
            ->Unit (benchmark::kMicrosecond);
    }

    // Runs after registration so command-line flags such as filters apply to every registered
    // benchmark.
    benchmark::Initialize (&argc, argv);
    SpeedUpReporter reporter (paths);
    benchmark::RunSpecifiedBenchmarks (&reporter);
    benchmark::Shutdown();
    return 0;
}
