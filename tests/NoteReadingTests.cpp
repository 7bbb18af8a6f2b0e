/*
 * Tests readNote, which turns a frequency into a note name, a cents offset, a tuning class, a
 * meter position and a readout text. The cases are a table of worked examples, the edges of each
 * tuning class, notes below octave zero, and input that is not a finite positive number. The rows
 * expect the meter at cents / 50, for example +20 cents at 0.4. They also expect the note to
 * change at half a semitone: 452.8 Hz reads A4 +50 and 452.9 Hz reads A#4 -50.
 */
#include "editor/NoteReading.h"

#include <gtest/gtest.h>

#include <limits>

using kel::Tuning;

namespace
{
    // Built from UTF-8 so the escaped bytes become a single character; the no-pitch test checks
    // its length.
    const auto playANote = juce::String::fromUTF8 ("play a note\xe2\x80\xa6");

    struct Row
    {
        float frequency;
        const char* note;
        int cents;
        Tuning tuning;
        float meter;
        const char* readout;
    };

    // EXPECT_FLOAT_EQ lets the meter differ by up to four units in the last place; every other
    // field must match exactly.
    void expectReading (const Row& row)
    {
        const auto reading = kel::readNote (row.frequency);
        EXPECT_TRUE (reading.hasPitch);
        EXPECT_EQ (reading.noteText, row.note);
        EXPECT_EQ (reading.cents, row.cents);
        EXPECT_EQ (reading.tuning, row.tuning);
        EXPECT_FLOAT_EQ (reading.meterPosition, row.meter);
        EXPECT_EQ (reading.readoutText, row.readout);
    }

    TEST (NoteReading, ReadsTheWorkedExamples)
    {
        const Row rows[] = {
            { 440.0f, "A4", 0, Tuning::inTune, 0.0f, "440.0 Hz   +0 cents" },
            { 445.0f, "A4", 20, Tuning::close, 0.4f, "445.0 Hz   +20 cents" },
            { 436.0f, "A4", -16, Tuning::close, -0.32f, "436.0 Hz   -16 cents" },
            { 441.3f, "A4", 5, Tuning::inTune, 0.1f, "441.3 Hz   +5 cents" },
            { 445.3f, "A4", 21, Tuning::outOfTune, 0.42f, "445.3 Hz   +21 cents" },
            { 452.8f, "A4", 50, Tuning::outOfTune, 1.0f, "452.8 Hz   +50 cents" },
            { 452.9f, "A#4", -50, Tuning::outOfTune, -1.0f, "452.9 Hz   -50 cents" },
            { 27.5f, "A0", 0, Tuning::inTune, 0.0f, "27.5 Hz   +0 cents" },
            { 50.0f, "G1", 35, Tuning::outOfTune, 0.7f, "50.0 Hz   +35 cents" },
            { 261.6256f, "C4", 0, Tuning::inTune, 0.0f, "261.6 Hz   +0 cents" },
            { 466.1638f, "A#4", 0, Tuning::inTune, 0.0f, "466.2 Hz   +0 cents" },
            { 1500.0f, "F#6", 23, Tuning::outOfTune, 0.46f, "1500.0 Hz   +23 cents" },
            { 8.0f, "C-1", -38, Tuning::outOfTune, -0.76f, "8.0 Hz   -38 cents" },
            { 7.5f, "B-1", -49, Tuning::outOfTune, -0.98f, "7.5 Hz   -49 cents" },
        };

        for (const auto& row : rows)
        {
            SCOPED_TRACE (row.frequency);
            expectReading (row);
        }
    }

    // By these pairs, up to 5 cents either way is in tune, 6 to 20 cents is close, and 21 cents or
    // more is out of tune.
    TEST (NoteReading, ClassBoundariesOnBothSidesOfTheNote)
    {
        struct Boundary { float frequency; int cents; Tuning tuning; };

        for (const auto [frequency, cents, tuning] : { Boundary { 441.3f, 5, Tuning::inTune },
                                                       Boundary { 441.5f, 6, Tuning::close },
                                                       Boundary { 445.2f, 20, Tuning::close },
                                                       Boundary { 445.3f, 21, Tuning::outOfTune },
                                                       Boundary { 438.7f, -5, Tuning::inTune },
                                                       Boundary { 438.6f, -6, Tuning::close },
                                                       Boundary { 434.9f, -20, Tuning::close },
                                                       Boundary { 434.8f, -21, Tuning::outOfTune } })
        {
            const auto reading = kel::readNote (frequency);
            EXPECT_EQ (reading.noteText, "A4") << frequency;
            EXPECT_EQ (reading.cents, cents) << frequency;
            EXPECT_EQ (reading.tuning, tuning) << frequency;
        }
    }

    // 8 Hz reads C-1; 7.5 Hz, just below it, reads B-1; 4 Hz, an octave below 8 Hz, reads C-2.
    TEST (NoteReading, OctavesBelowNoteZeroFollowTheTruncatedQuotient)
    {
        EXPECT_EQ (kel::readNote (8.0f).noteText, "C-1");
        EXPECT_EQ (kel::readNote (7.5f).noteText, "B-1");
        EXPECT_EQ (kel::readNote (4.0f).noteText, "C-2");
    }

    TEST (NoteReading, AnythingButAFinitePositiveFrequencyIsNoPitch)
    {
        // Zero of either sign, negatives, NaN and both infinities must all give no pitch.
        for (const auto f : { 0.0f, -0.0f, -3.0f, std::numeric_limits<float>::quiet_NaN(),
                              std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity() })
        {
            const auto reading = kel::readNote (f);
            EXPECT_FALSE (reading.hasPitch) << f;
            EXPECT_EQ (reading.noteText, "--") << f;
            EXPECT_EQ (reading.readoutText, playANote) << f;
        }

        // Twelve characters, the last being the ellipsis character.
        EXPECT_EQ (playANote.length(), 12);
        EXPECT_EQ (playANote.getLastCharacter(), (juce::juce_wchar) 0x2026);
    }

    TEST (NoteReading, EveryFinitePositiveFloatIsANote)
    {
        // Even the smallest denormal and the largest float must give a note within ±50 cents.
        for (const auto f : { std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::max() })
        {
            const auto reading = kel::readNote (f);
            EXPECT_TRUE (reading.hasPitch) << f;
            EXPECT_GE (reading.cents, -50) << f;
            EXPECT_LE (reading.cents, 50) << f;
        }
    }
}
