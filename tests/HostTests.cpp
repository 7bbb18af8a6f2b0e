/*
 * Tests that load the built VST3 bundle through kel::host and check what a host sees: the
 * plug-in's identity, its fixed properties, its buses, the layouts it accepts and its single
 * bypass parameter. The audio tests feed seeded noise or hostile stretches and require the output
 * to equal the input bit for bit, bypassed or not, across sample rates, layouts and block sizes.
 * The state tests unwrap the host's XML to reach the plug-in component's own bytes; they
 * round-trip the bypass value and feed truncated, foreign and random states that must leave it
 * unchanged. The last tests check that ScopedAllocationCounter counts only its own thread, then
 * that processing on a fresh thread allocates nothing.
 */
#include "AllocationCounter.h"
#include "ChannelSets.h"
#include "PluginHost.h"
#include "Signals.h"

#include <gtest/gtest.h>

#include <random>
#include <thread>

using Set = juce::AudioChannelSet;
using kel::test::layoutOf;

namespace
{
    // The bundle path is set at build time through KEL_TUNER_BUNDLE, and every test loads from it.
    const juce::File bundle { KEL_TUNER_BUNDLE };

    std::unique_ptr<juce::AudioPluginInstance> loadTuner (double sampleRate = 48000.0, int blockSize = 512)
    {
        // Each call returns a new, independent instance, with the sample rate and block size
        // passed on to kel::host::load.
        return kel::host::load (bundle, sampleRate, blockSize);
    }

    juce::AudioBuffer<float> noiseBuffer (int channels, int samples, unsigned seed)
    {
        // Seeded generator: the same seed gives the same samples, so a failing block can be
        // reproduced from its seed.
        std::mt19937 rng (seed);
        std::uniform_real_distribution<float> uniform (-1.0f, 1.0f);
        juce::AudioBuffer<float> buffer (channels, samples);

        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < samples; ++i)
                buffer.setSample (c, i, uniform (rng));

        return buffer;
    }

    bool sameBits (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
    {
        if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples())
            return false;

        // Compares raw bytes rather than values, so NaN payloads, infinities and the sign of zero
        // must survive unchanged; a zero-length buffer skips memcmp and counts as equal once the
        // shapes match.
        for (int c = 0; c < a.getNumChannels() && a.getNumSamples() > 0; ++c)
            if (std::memcmp (a.getReadPointer (c), b.getReadPointer (c), sizeof (float) * (size_t) a.getNumSamples()) != 0)
                return false;

        return true;
    }

    juce::MemoryBlock savedState (juce::AudioPluginInstance& tuner)
    {
        juce::MemoryBlock state;
        tuner.getStateInformation (state);
        return state;
    }

    // The host's state wraps the plug-in component's own bytes; these reach in and out of it.
    juce::MemoryBlock componentStateOf (const juce::MemoryBlock& hostState)
    {
        juce::MemoryBlock bytes;

        // Returns an empty block if the state is not JUCE's binary XML or has no IComponent child.
        if (auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize()))
            if (auto* component = xml->getChildByName ("IComponent"))
                bytes.fromBase64Encoding (component->getAllSubText());

        return bytes;
    }

    juce::MemoryBlock hostStateWithComponentState (const juce::MemoryBlock& componentState)
    {
        // The inverse of componentStateOf: it stores the raw bytes as base64 in an IComponent
        // child of a VST3PluginState element, written as JUCE's binary XML.
        juce::XmlElement state ("VST3PluginState");
        state.createNewChildElement ("IComponent")->addTextElement (componentState.toBase64Encoding());
        juce::MemoryBlock hostState;
        juce::AudioProcessor::copyXmlToBinary (state, hostState);
        return hostState;
    }

    // A parameter change reaches the plug-in's processing side with the next block, which must not
    // exceed the block size the instance was prepared for.
    void setBypass (juce::AudioPluginInstance& tuner, bool on, int blockSize = 1)
    {
        // Bypass is on at normalised value 1 and off at 0; the noise block that follows is
        // processed only to deliver the change.
        tuner.getBypassParameter()->setValueNotifyingHost (on ? 1.0f : 0.0f);
        auto buffer = noiseBuffer (2, blockSize, 1);
        juce::MidiBuffer midi;
        tuner.processBlock (buffer, midi);
    }

    TEST (Host, ScansThePluginUnderItsIdentity)
    {
        const auto description = kel::host::describe (bundle);

        EXPECT_EQ (description.name, "KEL TUNER");
        EXPECT_EQ (description.manufacturerName, "KEL Audio");
        EXPECT_EQ (description.version, "0.1.0");
        EXPECT_EQ (description.category, "Fx");
        EXPECT_EQ (description.pluginFormatName, "VST3");
        EXPECT_FALSE (description.isInstrument);
    }

    TEST (Host, SeesTheFixedAnswers)
    {
        auto tuner = loadTuner();

        EXPECT_EQ (tuner->getName(), "KEL TUNER");
        EXPECT_FALSE (tuner->acceptsMidi());
        EXPECT_FALSE (tuner->producesMidi());
        EXPECT_EQ (tuner->getTailLengthSeconds(), 0.0);
        EXPECT_EQ (tuner->getLatencySamples(), 0);
        EXPECT_FALSE (tuner->supportsDoublePrecisionProcessing());
        EXPECT_TRUE (tuner->hasEditor());

        const auto description = tuner->getPluginDescription();
        // Two channels each way, matching the default stereo buses checked below.
        EXPECT_EQ (description.numInputChannels, 2);
        EXPECT_EQ (description.numOutputChannels, 2);
    }

    TEST (Host, SeesOneStereoInputAndOutputBus)
    {
        auto tuner = loadTuner();

        ASSERT_EQ (tuner->getBusCount (true), 1);
        ASSERT_EQ (tuner->getBusCount (false), 1);
        EXPECT_EQ (tuner->getBus (true, 0)->getName(), "Input");
        EXPECT_EQ (tuner->getBus (false, 0)->getName(), "Output");
        EXPECT_EQ (tuner->getBusesLayout(), layoutOf (Set::stereo(), Set::stereo()));
    }

    TEST (Host, AppliesOnlyMonoToMonoAndStereoToStereo)
    {
        struct Row { const char* name; Set input, output; bool accepted; };

        const Row rows[] = {
            { "mono to mono", Set::mono(), Set::mono(), true },
            { "stereo to stereo", Set::stereo(), Set::stereo(), true },
            { "mono to stereo", Set::mono(), Set::stereo(), false },
            { "stereo to mono", Set::stereo(), Set::mono(), false },
            { "LCR", Set::createLCR(), Set::createLCR(), false },
            { "quadraphonic", Set::quadraphonic(), Set::quadraphonic(), false },
            { "5.1", Set::create5point1(), Set::create5point1(), false },
        };

        auto tuner = loadTuner();
        // Resources are released first so that the layout may be changed; a refused request must
        // leave the previous layout in place.
        tuner->releaseResources();

        for (const auto& row : rows)
        {
            const auto before = tuner->getBusesLayout();
            const auto requested = layoutOf (row.input, row.output);

            EXPECT_EQ (tuner->setBusesLayout (requested), row.accepted) << row.name;
            EXPECT_EQ (tuner->getBusesLayout(), row.accepted ? requested : before) << row.name;
        }
    }

    // Every channel set in every pairing of input and output.
    // A one-channel discrete set reaches a VST3 plug-in as mono, the speaker arrangement JUCE gives it.
    TEST (Host, NoOtherLayoutIsEverApplied)
    {
        const auto sets = kel::test::everyChannelSet();
        // Mono to mono (in either form) or stereo to stereo is accepted, and every other pairing
        // must be refused.
        const auto isMono = [] (const Set& set) { return set == Set::mono() || set == Set::discreteChannels (1); };
        const auto isMonoToMono = [&] (const juce::AudioProcessor::BusesLayout& layout)
        {
            return isMono (layout.getMainInputChannelSet()) && isMono (layout.getMainOutputChannelSet());
        };
        const auto stereoToStereo = layoutOf (Set::stereo(), Set::stereo());
        auto tuner = loadTuner();
        tuner->releaseResources();

        for (const auto& input : sets)
        {
            for (const auto& output : sets)
            {
                const auto requested = layoutOf (input, output);
                const auto accepted = isMonoToMono (requested) || requested == stereoToStereo;
                const auto applied = tuner->setBusesLayout (requested);
                const auto current = tuner->getBusesLayout();

                ASSERT_EQ (applied, accepted) << input.getDescription() << " to " << output.getDescription();
                // Whatever was requested, the layout in force afterwards is one of the two
                // accepted kinds.
                ASSERT_TRUE (isMonoToMono (current) || current == stereoToStereo)
                    << input.getDescription() << " to " << output.getDescription();
            }
        }
    }

    TEST (Host, SeesOnlyTheBypassParameter)
    {
        auto tuner = loadTuner();
        const auto& parameters = tuner->getParameters();

        ASSERT_EQ (parameters.size(), 1);
        auto* bypass = dynamic_cast<juce::HostedAudioProcessorParameter*> (parameters[0]);
        ASSERT_NE (bypass, nullptr);
        // The single parameter is also the one the host treats as bypass.
        EXPECT_EQ (tuner->getBypassParameter(), bypass);
        EXPECT_EQ (bypass->getName (100), "Bypass");
        EXPECT_EQ (bypass->getParameterID(), juce::String (0x62797073)); // 'byps'
        EXPECT_EQ (bypass->getValue(), 0.0f);
        EXPECT_EQ (bypass->getNumSteps(), 2);
        EXPECT_TRUE (bypass->isAutomatable());
    }

    TEST (Host, PassesTheAudioThroughBitForBit)
    {
        for (const auto& set : { Set::mono(), Set::stereo() })
        {
            for (const auto sampleRate : { 44100.0, 48000.0, 96000.0 })
            {
                for (const auto blockSize : { 1, 32, 100, 512, 1000, 4096 })
                {
                    for (const auto bypassed : { false, true })
                    {
                        // A fresh instance for each case; resources are released so that the
                        // layout can change, then the instance is prepared again for this rate and
                        // block size.
                        auto tuner = loadTuner (sampleRate, blockSize);
                        tuner->releaseResources();
                        ASSERT_TRUE (tuner->setBusesLayout (layoutOf (set, set)));
                        tuner->prepareToPlay (sampleRate, blockSize);
                        setBypass (*tuner, bypassed, blockSize);
                        juce::MidiBuffer midi;

                        // Runs at least 3 × 2048 = 6144 samples: blocks of 4096 give two blocks,
                        // blocks of 1000 give seven, and blocks of 1 give 6144.
                        for (int block = 0; block * blockSize < 3 * 2048; ++block)
                        {
                            // Each block takes its index as its seed, so no two blocks carry the
                            // same noise.
                            const auto in = noiseBuffer (set.size(), blockSize, (unsigned) block);
                            auto out = in;
                            tuner->processBlock (out, midi);
                            ASSERT_TRUE (sameBits (in, out)) << set.getDescription() << ", " << sampleRate
                                                             << " Hz, blocks of " << blockSize
                                                             << (bypassed ? ", bypassed" : "") << ", block " << block;
                        }
                    }
                }
            }
        }
    }

    TEST (Host, HostileAudioInBlocksOfChangingSizePassesUntouched)
    {
        for (const auto sampleRate : { 8000.0, 44100.0, 48000.0, 96000.0, 192000.0, 384000.0 })
        {
            // Loaded for blocks of 8192, the largest size drawn below.
            auto tuner = loadTuner (sampleRate, 8192);
            std::mt19937 rng ((unsigned) sampleRate);
            std::uniform_int_distribution<int> blockSizes (0, 8192);
            juce::MidiBuffer midi;

            for (int block = 0; block < 40; ++block)
            {
                // Every seventh block, starting with the first, is empty; the rest take any size
                // from 0 to 8192.
                const auto n = block % 7 == 0 ? 0 : blockSizes (rng);
                // The two channels get different stretches, their first arguments 5 apart, and
                // both change only every second block.
                const auto left = kel::test::hostileStretch (block / 2, n);
                const auto right = kel::test::hostileStretch (block / 2 + 5, n);

                juce::AudioBuffer<float> in (2, n);
                in.copyFrom (0, 0, left.data(), n);
                in.copyFrom (1, 0, right.data(), n);
                auto out = in;
                tuner->processBlock (out, midi);
                ASSERT_TRUE (sameBits (in, out)) << sampleRate << " Hz, block " << block << " of " << n;
            }
        }
    }

    TEST (Host, StateRoundTripsWithTheBypassValue)
    {
        auto tuner = loadTuner();
        // Bypass is switched on so that the saved state carries a value different from the default
        // of 0.
        setBypass (*tuner, true);
        const auto saved = savedState (*tuner);

        const auto component = componentStateOf (saved);
        // The component's bytes must end with the 15-character marker JUCEPrivateData.
        ASSERT_GE (component.getSize(), 15u);
        EXPECT_EQ (juce::String::fromUTF8 (static_cast<const char*> (component.getData()) + component.getSize() - 15, 15),
                   "JUCEPrivateData");

        auto restored = loadTuner();
        restored->setStateInformation (saved.getData(), (int) saved.getSize());
        EXPECT_EQ (restored->getBypassParameter()->getValue(), 1.0f);

        // Saving the restored instance reproduces the same component bytes exactly.
        EXPECT_EQ (componentStateOf (savedState (*restored)), component);
    }

    TEST (Host, ForeignOrBrokenStateChangesNothing)
    {
        auto tuner = loadTuner();
        setBypass (*tuner, true);
        const auto ownComponentState = componentStateOf (savedState (*tuner));

        std::vector<juce::MemoryBlock> foreign;
        // Every proper prefix of the real state, from empty up to one byte short.
        for (size_t length = 0; length < ownComponentState.getSize(); ++length)
            foreign.emplace_back (ownComponentState.getData(), length);

        const juce::String otherPlugin ("<?xml version=\"1.0\"?><PARAMS><PARAM id=\"gain\" value=\"0.5\"/></PARAMS>");
        foreign.emplace_back (otherPlugin.toRawUTF8(), otherPlugin.getNumBytesAsUTF8());

        std::mt19937 rng (99);
        // Random bytes in seven sizes, all drawn from one seeded generator.
        for (const auto size : { 1, 4, 15, 16, 64, 333, 4096 })
        {
            juce::MemoryBlock noise ((size_t) size);
            for (size_t i = 0; i < noise.getSize(); ++i)
                noise[i] = (char) rng();
            foreign.push_back (noise);
        }

        for (const auto& state : foreign)
        {
            // Each candidate is tried twice, once wrapped as a host state and once passed raw, and
            // neither may change what the tuner saves afterwards.
            const auto hostState = hostStateWithComponentState (state);
            tuner->setStateInformation (hostState.getData(), (int) hostState.getSize());
            tuner->setStateInformation (state.getData(), (int) state.getSize());

            EXPECT_EQ (componentStateOf (savedState (*tuner)), ownComponentState) << state.getSize() << " bytes";
        }

        // Audio must still pass through untouched after all the rejected states.
        const auto in = noiseBuffer (2, 512, 5);
        auto out = in;
        juce::MidiBuffer midi;
        tuner->processBlock (out, midi);
        EXPECT_TRUE (sameBits (in, out));
    }

    TEST (Host, AllocationCounterSeesAllocationsOnItsOwnThreadOnly)
    {
        // go releases the other thread only once the counter exists; done keeps this thread
        // waiting until that allocation has happened before making its own.
        std::atomic<bool> go { false }, done { false };
        std::thread other ([&]
        {
            while (! go)
                std::this_thread::yield();

            auto elsewhere = std::make_unique<int> (2);
            done = true;
        });

        {
            kel::test::ScopedAllocationCounter counter;
            go = true;

            while (! done)
                std::this_thread::yield();

            auto here = std::make_unique<int> (1);
            // Exactly one: the other thread's allocation during the counter's life is not counted.
            EXPECT_EQ (counter.count(), 1);
        }

        other.join();
    }

    // The first block on a new audio thread is where lazily created per-thread data would show.
    TEST (Host, ProcessingAllocatesNothingOnAFreshAudioThread)
    {
        for (const auto bypassed : { false, true })
        {
            auto tuner = loadTuner (48000.0, 256);
            // Bypass is set from this thread beforehand, so its block of processing happens
            // outside the counter.
            setBypass (*tuner, bypassed);

            auto buffer = noiseBuffer (2, 256, 3);
            juce::MidiBuffer midi;
            // Reserves the MIDI buffer's storage on this thread before counting starts.
            midi.ensureSize (1024);
            // Stays -1 if the thread never reports, so a missing result cannot pass as zero.
            int allocations = -1;

            std::thread audioThread ([&]
            {
                kel::test::ScopedAllocationCounter counter;

                // 4 × 2048 / 256 = 32 blocks of 256 samples, all on a thread that has never
                // processed audio before.
                for (int block = 0; block < 4 * 2048 / 256; ++block)
                    tuner->processBlock (buffer, midi);

                allocations = counter.count();
            });
            audioThread.join();

            EXPECT_EQ (allocations, 0) << (bypassed ? "bypassed" : "processing");
        }
    }
}
