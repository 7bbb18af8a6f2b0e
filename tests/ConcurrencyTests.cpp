/*
 * Runs processors alongside other threads: several instances each on a thread of its own, and one
 * instance whose audio thread keeps running while editors paint, open and close. The AudioThread
 * helper feeds 256-sample blocks until its destructor sets stop and joins. Because locals are
 * destroyed in reverse order, declaring the helper after the processor stops the audio before the
 * processor goes.
 */
#include "TestProcessor.h"
#include "editor/TunerEditor.h"

#include <gtest/gtest.h>

#include <thread>

using namespace kel::test;

namespace
{
    /** Keeps a processor busy on an audio thread of its own, alternating frames of a tone and of
        silence so that the detected frequency keeps changing. */
    class AudioThread
    {
    public:
        explicit AudioThread (TunerProcessor& processor)
            : thread ([this, &processor]
              {
                  const auto a4 = tone (440.0, 48000.0);
                  const auto silence = constant (0.0f);
                  juce::AudioBuffer<float> block (2, 256);
                  juce::MidiBuffer midi;

                  for (int frameIndex = 0; ! stop; ++frameIndex)
                  {
                      const auto& source = frameIndex % 2 == 0 ? a4 : silence;

                      // Eight blocks of 256 make one frame, and the ring starts fresh after
                      // prepareToPlay, so each analysis sees one whole frame of tone or of
                      // silence. The published value therefore keeps switching between a reading
                      // and 0.
                      for (int start = 0; start < frame && ! stop; start += 256)
                      {
                          block.copyFrom (0, 0, source.data() + start, 256);
                          block.copyFrom (1, 0, source.data() + start, 256);
                          processor.processBlock (block, midi);
                      }
                  }
              })
        {
        }

        ~AudioThread()
        {
            stop = true;
            thread.join();
        }

    private:
        // Declared before thread so that it is initialised before the thread starts reading it.
        std::atomic<bool> stop { false };
        std::thread thread;
    };

    TEST (Concurrency, InstancesOnTheirOwnThreadsEachReadTheirOwnPitch)
    {
        struct Voice { double frequency; float expected; };

        // Each expected value is 48000 divided by a whole lag; 440 Hz, for example, reads as 48000
        // / 109. The 1600 and 2000 Hz tones have periods of 30 and 24 samples, below the shortest
        // lag of 32, so they read at twice their periods, 60 and 48.
        const Voice voices[] = {
            { 440.0, 440.3669738769531f }, { 1000.0, 1000.0f }, { 146.83, 147.6923065185547f },
            { 82.41, 82.47422790527344f }, { 110.0, 110.59907531738281f }, { 130.81, 131.14753723144531f },
            { 1600.0, 800.0f }, { 2000.0, 1000.0f },
        };

        std::atomic<int> wrongReadings { 0 };
        std::vector<std::thread> threads;

        for (const auto& voice : voices)
        {
            threads.emplace_back ([voice, &wrongReadings]
            {
                TunerProcessor processor;
                const auto signal = tone (voice.frequency, 48000.0);
                juce::AudioBuffer<float> block (2, 128);
                juce::MidiBuffer midi;

                // Each repeat restarts the processor and then feeds exactly one frame, 16 blocks
                // of 128. One analysis therefore lands on the repeat's last sample, and every
                // reading comes from that repeat's own frame.
                for (int repeat = 0; repeat < 40; ++repeat)
                {
                    processor.prepareToPlay (48000.0, 128);

                    for (int start = 0; start < frame; start += 128)
                    {
                        block.copyFrom (0, 0, signal.data() + start, 128);
                        block.copyFrom (1, 0, signal.data() + start, 128);
                        processor.processBlock (block, midi);
                    }

                    if (! juce::exactlyEqual (processor.getDetectedFrequency(), voice.expected))
                        ++wrongReadings;
                }
            });
        }

        for (auto& thread : threads)
            thread.join();

        EXPECT_EQ (wrongReadings, 0);
    }

    // The window reads the frequency while the audio thread writes it.
    TEST (Concurrency, PaintingRacesTheAudioThreadSafely)
    {
        TunerProcessor processor;
        processor.prepareToPlay (48000.0, 256);
        TunerEditor editor (processor);
        juce::Image image (juce::Image::ARGB, editor.getWidth(), editor.getHeight(), true, juce::SoftwareImageType());

        AudioThread audio (processor);

        for (int paint = 0; paint < 200; ++paint)
        {
            juce::Graphics g (image);
            editor.paintEntireComponent (g, false);
        }
    }

    TEST (Concurrency, EditorsOpenAndCloseWhileAudioRuns)
    {
        TunerProcessor processor;
        processor.prepareToPlay (48000.0, 256);
        AudioThread audio (processor);
        juce::Image image (juce::Image::ARGB, 460, 340, true, juce::SoftwareImageType());

        for (int cycle = 0; cycle < 100; ++cycle)
        {
            // Deleting the editor at the end of each cycle clears the processor's active editor,
            // so the next call creates a fresh one. The final check confirms that none is left
            // registered.
            std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
            ASSERT_NE (editor, nullptr);
            ASSERT_EQ (processor.getActiveEditor(), editor.get());

            juce::Graphics g (image);
            editor->paintEntireComponent (g, false);
        }

        EXPECT_EQ (processor.getActiveEditor(), nullptr);
    }
}
