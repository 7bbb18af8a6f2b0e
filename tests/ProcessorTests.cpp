/*
 * Checks the tuner processor's fixed behaviour through the framework's own calls. It covers which
 * main-bus layouts it accepts, its bus set-up, its name, MIDI and latency answers, its single
 * program, and that it writes and reads no state. It also checks that processing hands audio and
 * MIDI back as they came in. Layouts are tried both through checkBusesLayoutSupported directly and
 * through setBusesLayout, so a disagreement between the two is caught. Each test builds its own
 * processor, or gets them from createPluginFilter, so nothing carries over between tests.
 */
#include "ChannelSets.h"
#include "TestProcessor.h"

#include <gtest/gtest.h>

using Set = juce::AudioChannelSet;
using kel::test::layoutOf;

namespace
{
    // Builds a two-channel set that is neither mono nor stereo, so the table has a pair of
    // channels the processor must still refuse.
    Set surroundPair()
    {
        Set s;
        s.addChannel (Set::leftSurround);
        s.addChannel (Set::rightSurround);
        return s;
    }

    TEST (Processor, AcceptsOnlyMonoToMonoAndStereoToStereo)
    {
        // A missing optional stands for a side with no bus at all, which is a different case from
        // a bus that is present but disabled.
        struct Row { const char* name; std::optional<Set> input, output; bool accepted; };

        // Only the first two rows are accepted. Every other row has a disabled or missing side,
        // sides that differ, or a set that is not plain mono or stereo.
        const Row rows[] = {
            { "mono to mono", Set::mono(), Set::mono(), true },
            { "stereo to stereo", Set::stereo(), Set::stereo(), true },
            { "mono to stereo", Set::mono(), Set::stereo(), false },
            { "stereo to mono", Set::stereo(), Set::mono(), false },
            { "disabled input", Set::disabled(), Set::stereo(), false },
            { "no input bus", std::nullopt, Set::stereo(), false },
            { "disabled output", Set::stereo(), Set::disabled(), false },
            { "disabled mono output", Set::mono(), Set::disabled(), false },
            { "no output bus", Set::mono(), std::nullopt, false },
            { "no buses", std::nullopt, std::nullopt, false },
            { "one discrete channel", Set::discreteChannels (1), Set::discreteChannels (1), false },
            { "two discrete channels", Set::discreteChannels (2), Set::discreteChannels (2), false },
            { "surround pair", surroundPair(), surroundPair(), false },
            { "LCR", Set::createLCR(), Set::createLCR(), false },
            { "quadraphonic", Set::quadraphonic(), Set::quadraphonic(), false },
            { "5.1", Set::create5point1(), Set::create5point1(), false },
        };

        TunerProcessor processor;

        // The row's name is streamed into the failure message, so a failing layout is reported by
        // name.
        for (const auto& row : rows)
            EXPECT_EQ (processor.checkBusesLayoutSupported (layoutOf (row.input, row.output)), row.accepted) << row.name;
    }

    TEST (Processor, TheFrameworkAppliesNoOtherLayout)
    {
        // Disabled is added to the helper's sets, so the nested loops below also pair disabled
        // with every set, itself included.
        auto sets = kel::test::everyChannelSet();
        sets.push_back (Set::disabled());

        TunerProcessor processor;

        for (const auto& input : sets)
        {
            for (const auto& output : sets)
            {
                const auto requested = layoutOf (input, output);
                // The expected answer is written out here rather than taken from
                // checkBusesLayoutSupported, so setBusesLayout is held to the same rule
                // independently.
                const auto accepted = (input == Set::mono() && output == Set::mono())
                                   || (input == Set::stereo() && output == Set::stereo());

                ASSERT_EQ (processor.setBusesLayout (requested), accepted) << input.getDescription() << " to " << output.getDescription();
                // Whether the request was accepted or refused, the layout left in place must have
                // matching input and output sets.
                ASSERT_EQ (processor.getBusesLayout().getMainInputChannelSet(), processor.getBusesLayout().getMainOutputChannelSet());
            }
        }
    }

    TEST (Processor, HasOneStereoInputAndOutputBus)
    {
        TunerProcessor processor;

        ASSERT_EQ (processor.getBusCount (true), 1);
        ASSERT_EQ (processor.getBusCount (false), 1);

        for (const auto isInput : { true, false })
        {
            // Index 0 exists on both sides because the counts were asserted just above, which is
            // why those checks stop the test on failure.
            auto* bus = processor.getBus (isInput, 0);
            EXPECT_EQ (bus->getName(), isInput ? "Input" : "Output");
            EXPECT_EQ (bus->getCurrentLayout(), Set::stereo());
            EXPECT_EQ (bus->getDefaultLayout(), Set::stereo());
            EXPECT_TRUE (bus->isEnabledByDefault());
            EXPECT_FALSE (processor.canAddBus (isInput));
            EXPECT_FALSE (processor.canRemoveBus (isInput));
        }
    }

    TEST (Processor, GivesItsFixedAnswers)
    {
        std::unique_ptr<juce::AudioProcessor> processor (createPluginFilter());
        // The factory returns the base type. The cast confirms it is the tuner processor before
        // any answers are read from it.
        ASSERT_NE (dynamic_cast<TunerProcessor*> (processor.get()), nullptr);

        EXPECT_EQ (processor->getName(), "KEL TUNER");
        EXPECT_EQ (processor->getTailLengthSeconds(), 0.0);
        EXPECT_FALSE (processor->acceptsMidi());
        EXPECT_FALSE (processor->producesMidi());
        EXPECT_FALSE (processor->isMidiEffect());
        EXPECT_TRUE (processor->hasEditor());
        EXPECT_FALSE (processor->supportsDoublePrecisionProcessing());
        EXPECT_EQ (processor->getBypassParameter(), nullptr);
        EXPECT_TRUE (processor->getParameters().isEmpty());
        EXPECT_EQ (processor->getLatencySamples(), 0);
    }

    TEST (Processor, CreatesAnIndependentInstanceEachTime)
    {
        std::unique_ptr<juce::AudioProcessor> a (createPluginFilter()), b (createPluginFilter());
        EXPECT_NE (a.get(), b.get());
    }

    TEST (Processor, HasOneProgramCalledTuner)
    {
        TunerProcessor processor;

        EXPECT_EQ (processor.getNumPrograms(), 1);

        // Indices outside the one program, negative or too large, get the same name.
        for (const auto index : { 0, -1, 99 })
            EXPECT_EQ (processor.getProgramName (index), "Tuner") << index;

        // Selecting a program that does not exist leaves the current program at 0, and renaming
        // program 0 leaves its name as it was.
        processor.setCurrentProgram (5);
        EXPECT_EQ (processor.getCurrentProgram(), 0);

        processor.changeProgramName (0, "Renamed");
        EXPECT_EQ (processor.getProgramName (0), "Tuner");
    }

    TEST (Processor, SavesNothingOfItsOwn)
    {
        TunerProcessor processor;
        // The block starts with content so that a block that was cleared, replaced or appended to
        // all fail the comparison.
        juce::MemoryBlock block ("existing", 8);

        processor.getStateInformation (block);

        EXPECT_EQ (block, juce::MemoryBlock ("existing", 8));
    }

    // Restoring anything, ours or not, must leave the detector exactly as it was.
    TEST (Processor, IgnoresAnyRestoredState)
    {
        // The two halves together span one frame, so the exact reading after the second half
        // depends on the detector still holding the first half after the three restores.
        const auto firstHalf = kel::test::tone (440.0, 48000.0, kel::test::frame / 2);
        const auto secondHalf = kel::test::tone (440.0, 48000.0, kel::test::frame / 2, 0.5, kel::test::frame / 2);

        // A fixed seed keeps the random bytes the same on every run. The restores then cover no
        // data, random bytes and another plugin's XML.
        juce::Random random (42);
        juce::MemoryBlock noise (977);
        random.fillBitsRandomly (noise.getData(), noise.getSize());
        const juce::String otherPluginState ("<?xml version=\"1.0\"?><PARAMS gain=\"0.5\"/>");

        kel::test::TestProcessor p (48000.0);
        p.play (firstHalf);
        p.processor.setStateInformation (nullptr, 0);
        p.processor.setStateInformation (noise.getData(), (int) noise.getSize());
        p.processor.setStateInformation (otherPluginState.toRawUTF8(), (int) otherPluginState.getNumBytesAsUTF8());

        // The reading is compared exactly, not within a tolerance, so any disturbance of the
        // detector's state shows as a different value.
        EXPECT_EQ (p.play (secondHalf), 440.3669738769531f);
        EXPECT_EQ (p.processor.getNumPrograms(), 1);
    }

    TEST (Processor, LeavesTheAudioUntouched)
    {
        const auto left = kel::test::tone (440.0, 48000.0, 3000);
        const auto right = kel::test::noise (7, 3000);

        kel::test::TestProcessor p (48000.0);
        // A tone on the left and noise on the right mean that copying, mixing or swapping channels
        // would change at least one of them.
        juce::AudioBuffer<float> buffer (2, 3000);
        buffer.copyFrom (0, 0, left.data(), 3000);
        buffer.copyFrom (1, 0, right.data(), 3000);
        juce::MidiBuffer midi;
        // A note is added so the test sees that processBlock neither clears nor adds MIDI events,
        // although the processor does not accept MIDI.
        midi.addEvent (juce::MidiMessage::noteOn (1, 60, 0.5f), 10);

        p.processor.processBlock (buffer, midi);

        // memcmp compares raw bytes, so even a change that compares equal as floats, such as a
        // zero that flips sign, fails.
        EXPECT_EQ (std::memcmp (buffer.getReadPointer (0), left.data(), 3000 * sizeof (float)), 0);
        EXPECT_EQ (std::memcmp (buffer.getReadPointer (1), right.data(), 3000 * sizeof (float)), 0);
        EXPECT_EQ (midi.getNumEvents(), 1);
    }
}
