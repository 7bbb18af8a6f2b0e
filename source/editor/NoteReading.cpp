/*
 * Turns a frequency into the nearest equal-tempered note name with octave, its cents offset, a
 * tuning band, a meter position clamped to ±1, and a readout line. Zero, negative, NaN or infinite
 * input gives a no-pitch reading with the prompt to play.
 */
#include "NoteReading.h"

#include <cmath>

namespace kel
{
    namespace
    {
        constexpr double referencePitch = 440.0;
        constexpr int referenceNote = 69; // A4, numbered as in MIDI
        constexpr int semitonesPerOctave = 12;
        constexpr int centsPerSemitone = 100;
        // The band limits are inclusive: 5 cents is still in tune, and 20 is still close.
        constexpr int inTuneCents = 5;
        constexpr int closeCents = 20;
        // A meter position of ±1 stands for ±50 cents, the furthest that rounding to the nearest
        // note lets cents go.
        constexpr float meterRangeCents = 50.0f;

        const char* const noteNames[] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };

        Tuning tuningFor (int cents)
        {
            const auto distance = std::abs (cents);
            return distance <= inTuneCents ? Tuning::inTune
                 : distance <= closeCents  ? Tuning::close
                                           : Tuning::outOfTune;
        }
    }

    NoteReading readNote (float frequency)
    {
        // The comparison also turns NaN away.
        if (! (frequency > 0.0f) || std::isinf (frequency))
            return { false, "--", 0, Tuning::outOfTune, 0.0f, juce::String::fromUTF8 ("play a note\xe2\x80\xa6") };

        // For example, 450 Hz gives log2(450/440) × 12 ≈ 0.389, so the position is 69.389.
        const auto position = std::log2 ((double) frequency / referencePitch) * semitonesPerOctave + referenceNote;
        const auto note = (int) std::lround (position);
        // Continuing the example, this gives note 69 and 39 cents, so A4 +39, out of tune, with
        // the meter at 0.78. A position of exactly .5 rounds away from zero, so 69.5 reads as note
        // 70 at -50 cents.
        const auto cents = (int) std::lround ((position - note) * centsPerSemitone);

        // Octaves follow the truncated quotient, so notes -11 to -1 stay in octave -1.
        const auto name = noteNames[((note % semitonesPerOctave) + semitonesPerOctave) % semitonesPerOctave];
        // Note 60 gives 60 / 12 − 1 = 4, so C4, and note 69 gives A4.
        const auto octave = note / semitonesPerOctave - 1;

        return { true,
                 juce::String (name) + juce::String (octave),
                 cents,
                 tuningFor (cents),
                 juce::jlimit (-1.0f, 1.0f, (float) cents / meterRangeCents),
                 juce::String ((double) frequency, 1) + " Hz   " + (cents >= 0 ? "+" : "") + juce::String (cents) + " cents" };
    }
}
