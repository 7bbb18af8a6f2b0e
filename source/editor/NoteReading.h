#pragma once

#include <juce_core/juce_core.h>

namespace kel
{
    /** How far a pitch lies from its note, in the bands the display colours differently. */
    enum class Tuning
    {
        inTune,    // within 5 cents
        close,     // within 20 cents
        outOfTune
    };

    /** Everything the tuner window shows about one detected frequency. */
    struct NoteReading
    {
        bool hasPitch = false;
        juce::String noteText;      // "A4", "C#3", "C-1", or "--" without a pitch
        int cents = 0;              // -50 … +50 from the nearest equal-tempered note
        Tuning tuning = Tuning::outOfTune;
        float meterPosition = 0.0f; // cents / 50, within -1 … +1
        juce::String readoutText;   // "440.0 Hz   +0 cents", or the prompt to play
    };

    /** Reads a detected frequency (hertz, A4 = 440 Hz) as the nearest note. Anything but a finite
        positive frequency is no pitch. */
    NoteReading readNote (float frequency);
}
