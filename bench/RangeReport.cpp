#include "TestProcessor.h"
#include "editor/NoteReading.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

// Prints what the tuner shows for pure tones at every semitone and the usual sample rates: where it
// reads each note as itself, where it reads no pitch or a wrong note, how coarse its readings are,
// and what it makes of tones above its range. The README's limits are this program's output.
namespace
{
    using kel::test::Signal;

    constexpr double sampleRates[] = { 44100.0, 48000.0, 96000.0, 192000.0 };
    // The rate at which steps and tones above the range are shown in detail: 48 kHz.
    constexpr size_t detailColumn = 1;
    constexpr double detailRate = sampleRates[detailColumn];
    constexpr int lowestNote = 31;    // G1
    constexpr int highestNote = 108;  // C8
    constexpr int topOfRange = 90;    // F#6, the last semitone below 1500 Hz
    constexpr double amplitude = 0.5;
    // A player's note starts at any phase against the analysis frame, so each tone is played from
    // several; a note reads reliably only when every one of them shows it.
    constexpr int phases = 8;

    double frequencyOf (int note) { return 440.0 * std::pow (2.0, (note - 69) / 12.0); }

    juce::String nameOf (int note) { return kel::readNote ((float) frequencyOf (note)).noteText; }

    Signal toneFrom (double frequency, double sampleRate, int phase)
    {
        return kel::test::tone (frequency, sampleRate, kel::test::frame, amplitude, 0,
                                juce::MathConstants<double>::twoPi * phase / phases);
    }

    /** What the window shows for a note played at one sample rate, from every starting phase. */
    struct Outcome
    {
        std::vector<float> readings;   // one per phase
        int wrongNotes = 0;
        int noPitch = 0;

        bool reliable() const { return wrongNotes == 0 && noPitch == 0; }
    };

    Outcome play (int note, double sampleRate)
    {
        Outcome outcome;

        for (int phase = 0; phase < phases; ++phase)
        {
            const auto detected = kel::test::detect (toneFrom (frequencyOf (note), sampleRate, phase), sampleRate);
            const auto reading = kel::readNote (detected);
            outcome.readings.push_back (detected);
            outcome.noPitch += reading.hasPitch ? 0 : 1;
            outcome.wrongNotes += reading.hasPitch && reading.noteText != nameOf (note) ? 1 : 0;
        }

        return outcome;
    }

    std::string centsText (int cents) { return (cents >= 0 ? "+" : "") + std::to_string (cents); }

    /** "A4 +1", "B1 +13..+45" when the phases show it at different cents, "--", or what phase 0
        shows with how many phases show another note or none. */
    std::string cell (const Outcome& outcome)
    {
        const auto first = kel::readNote (outcome.readings.front());
        auto text = first.hasPitch ? (first.noteText + " ").toStdString() : std::string ("--");
        int differing = 0, flattest = first.cents, sharpest = first.cents;

        for (const auto f : outcome.readings)
        {
            const auto reading = kel::readNote (f);
            differing += reading.noteText != first.noteText ? 1 : 0;
            flattest = std::min (flattest, reading.cents);
            sharpest = std::max (sharpest, reading.cents);
        }

        if (first.hasPitch)
            text += differing > 0 || flattest == sharpest ? centsText (first.cents)
                                                          : centsText (flattest) + ".." + centsText (sharpest);

        if (differing > 0)
            text += " (" + std::to_string (differing) + "/" + std::to_string (phases) + " other)";

        return text;
    }

    void printTable (const std::vector<std::vector<Outcome>>& outcomes)
    {
        std::printf ("Every semitone as 0.5 sin from %d starting phases: the note the window shows and its cents, or\n"
                     "what phase 0 shows and how many phases show another note or none. * marks a note that some\n"
                     "phase does not show as itself.\n\n",
                     phases);
        std::printf ("%-5s %9s", "note", "Hz");

        for (const auto rate : sampleRates)
            std::printf ("  %-22s", (juce::String (rate / 1000.0, 1) + " kHz").toRawUTF8());

        std::printf ("\n");

        for (int note = lowestNote; note <= highestNote; ++note)
        {
            std::printf ("%-5s %9.2f", nameOf (note).toRawUTF8(), frequencyOf (note));

            for (size_t r = 0; r < std::size (sampleRates); ++r)
            {
                const auto& outcome = outcomes[r][(size_t) (note - lowestNote)];
                std::printf ("  %c%-21s", outcome.reliable() ? ' ' : '*', cell (outcome).c_str());
            }

            std::printf ("\n");
        }
    }

    std::string listOf (const std::vector<int>& notes)
    {
        std::string s;

        for (const auto note : notes)
            s += (s.empty() ? "" : " ") + nameOf (note).toStdString();

        return s.empty() ? "none" : s;
    }

    // The lowest note from which every semitone up to the top of the range reads as itself, what
    // the notes below it show, and how far from in tune the notes above it read.
    void printReliableRanges (const std::vector<std::vector<Outcome>>& outcomes)
    {
        std::printf ("\nLowest note read reliably (every semitone from it up to %s, from every phase):\n",
                     nameOf (topOfRange).toRawUTF8());

        for (size_t r = 0; r < std::size (sampleRates); ++r)
        {
            const auto& atRate = outcomes[r];
            const auto outcomeOf = [&atRate] (int note) -> const Outcome& { return atRate[(size_t) (note - lowestNote)]; };
            int lowest = topOfRange + 1;

            while (lowest > lowestNote && outcomeOf (lowest - 1).reliable())
                --lowest;

            std::vector<int> silent, wrong, right;

            for (int note = lowestNote; note < lowest; ++note)
            {
                const auto& outcome = outcomeOf (note);
                (outcome.wrongNotes > 0 ? wrong : outcome.noPitch > 0 ? silent : right).push_back (note);
            }

            int flattest = 0, sharpest = 0;

            for (int note = lowest; note <= topOfRange; ++note)
            {
                for (const auto f : outcomeOf (note).readings)
                {
                    const auto cents = kel::readNote (f).cents;
                    flattest = std::min (flattest, cents);
                    sharpest = std::max (sharpest, cents);
                }
            }

            std::printf ("  %6.1f kHz: %-4s in-tune notes from it up show %+d to %+d cents\n"
                         "              below it, no pitch from some phases: %s\n"
                         "              a wrong note from some phases: %s\n"
                         "              read right from every phase: %s\n",
                         sampleRates[r] / 1000.0, nameOf (lowest).toRawUTF8(), flattest, sharpest,
                         listOf (silent).c_str(), listOf (wrong).c_str(), listOf (right).c_str());
        }
    }

    double centsBetween (double lower, double upper) { return 1200.0 * std::log2 (upper / lower); }

    // Readings are sampleRate / lag for a whole lag, so they come in steps that widen as the pitch rises.
    void printResolution (const std::vector<Outcome>& atDetailRate)
    {
        std::printf ("\nReadings move in whole-sample periods, at %.0f Hz:\n", detailRate);

        for (const auto note : { 45, 69, 81 })
        {
            const auto detected = atDetailRate[(size_t) (note - lowestNote)].readings.front();
            const auto reading = kel::readNote (detected);
            const auto lag = (int) std::lround (detailRate / detected);
            const auto higher = detailRate / (lag - 1), lower = detailRate / (lag + 1);

            std::printf ("  %-3s %7.2f Hz reads %7.2f Hz (%+d cents); the readings either side are %.2f and %.2f Hz,"
                         " %.1f and %.1f cents away\n",
                         nameOf (note).toRawUTF8(), frequencyOf (note), (double) detected, reading.cents, higher, lower,
                         centsBetween (detected, higher), centsBetween (lower, detected));
        }
    }

    // Above the top of the range the best lag is a multiple of the period, and it scores as high as
    // the period itself would.
    void printAboveTheRange (const std::vector<Outcome>& atDetailRate)
    {
        std::printf ("\nAbove the range, at %.0f Hz (score: the analysis's confidence, 1 at most):\n", detailRate);
        kel::pitch::LagSearch search;

        for (int note = topOfRange + 1; note <= highestNote; note += 3)
        {
            // The processor publishes no score, so the frame it read from phase 0 is searched again for it.
            const auto frame = toneFrom (frequencyOf (note), detailRate, 0);
            kel::pitch::Frame analysed;
            std::copy (frame.begin(), frame.end(), analysed.begin());
            const auto choice = search.chooseLag (analysed, kel::pitch::lagRangeFor (detailRate));
            const auto detected = atDetailRate[(size_t) (note - lowestNote)].readings.front();

            std::printf ("  %-3s %7.2f Hz reads %7.2f Hz, %s, score %.3f\n", nameOf (note).toRawUTF8(), frequencyOf (note),
                         (double) detected, kel::readNote (detected).noteText.toRawUTF8(), choice.score);
        }
    }
}

int main()
{
    std::vector<std::vector<Outcome>> outcomes;

    for (const auto rate : sampleRates)
    {
        outcomes.emplace_back();

        for (int note = lowestNote; note <= highestNote; ++note)
            outcomes.back().push_back (play (note, rate));
    }

    printTable (outcomes);
    printReliableRanges (outcomes);
    printResolution (outcomes[detailColumn]);
    printAboveTheRange (outcomes[detailColumn]);
    return 0;
}
