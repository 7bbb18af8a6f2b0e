// kel-tuner-demo: plays a tone or a WAV file through the built plug-in, shows the plug-in's own
// window, and can save a screenshot of it. Runs under any X server, Xvfb included.

#include "PluginHost.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <map>

namespace
{
    // Used both to prepare the plug-in and as the length of every block Player sends.
    constexpr int blockSize = 512;

    const char* const usage =
        "usage: kel-tuner-demo [--plugin BUNDLE] [--tone HZ | --wav FILE] [--rate HZ]\n"
        "                      [--seconds S] [--screenshot FILE.png]\n"
        "  --plugin      the VST3 bundle (default: ~/.vst3/KEL TUNER.vst3)\n"
        "  --tone        a sine of this frequency at half scale (default 440)\n"
        "  --wav         a WAV or AIFF file, looped at its own sample rate\n"
        "  --rate        the tone's sample rate (default 48000)\n"
        "  --seconds     how long to run before quitting (default: until the window is closed)\n"
        "  --screenshot  save the plug-in's window as PNG before quitting\n";

    /** What is played, block by block. */
    struct Source
    {
        virtual ~Source() = default;
        // Must write every channel of the block it is given.
        virtual void fill (juce::AudioBuffer<float>& block) = 0;

        // Player paces blocks by this rate, and main prepares the plug-in at it.
        double sampleRate = 48000.0;
        juce::String description;
    };

    /** A sine at half scale, computed from the sample count so it never drifts or jumps. */
    struct Tone : Source
    {
        Tone (double f, double rate) : frequency (f)
        {
            sampleRate = rate;
            description = juce::String (frequency) + " Hz tone";
        }

        void fill (juce::AudioBuffer<float>& block) override
        {
            for (int i = 0; i < block.getNumSamples(); ++i, ++position)
            {
                // The phase is computed from the 64-bit sample count, not accumulated, so error
                // never builds up. At 440 Hz and 48000 Hz, position 48000 gives exactly 440 whole
                // turns.
                const auto v = (float) (0.5 * std::sin (juce::MathConstants<double>::twoPi * frequency * (double) position / sampleRate));

                // The same value goes to every channel.
                for (int c = 0; c < block.getNumChannels(); ++c)
                    block.setSample (c, i, v);
            }
        }

        double frequency;
        juce::int64 position = 0;
    };

    /** A sound file, looped, at its own sample rate. */
    struct Recording : Source
    {
        void fill (juce::AudioBuffer<float>& block) override
        {
            // position wraps at the file's length, so the loop has no gap. The channel index wraps
            // too, so a mono file fills both channels (c = 1 reads channel 0).
            for (int i = 0; i < block.getNumSamples(); ++i, position = (position + 1) % samples.getNumSamples())
                for (int c = 0; c < block.getNumChannels(); ++c)
                    block.setSample (c, i, samples.getSample (c % samples.getNumChannels(), position));
        }

        juce::AudioBuffer<float> samples;
        int position = 0;
    };

    // Returns null when no registered format reads the file or the file has no samples; main
    // reports that as a read error.
    std::unique_ptr<Source> readFile (const juce::File& file)
    {
        juce::AudioFormatManager formats;
        formats.registerBasicFormats();
        std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));

        if (reader == nullptr || reader->lengthInSamples <= 0)
            return {};

        auto recording = std::make_unique<Recording>();
        recording->sampleRate = reader->sampleRate;
        recording->description = file.getFileName();
        // The whole file is read into memory at once.
        recording->samples.setSize ((int) reader->numChannels, (int) reader->lengthInSamples);
        reader->read (&recording->samples, 0, recording->samples.getNumSamples(), 0, true, true);
        return recording;
    }

    /** Streams the source through the plug-in block by block, at the pace of real time. */
    class Player : private juce::Thread
    {
    public:
        // The thread starts inside the constructor, so plugin and source must be ready first and
        // must outlive the Player. The destructor waits up to one second for the thread to stop.
        Player (juce::AudioPluginInstance& p, Source& s)
            : juce::Thread ("audio"), plugin (p), source (s), block (2, blockSize)
        {
            startRealtimeThread (juce::Thread::RealtimeOptions{});
        }

        ~Player() override { stopThread (1000); }

    private:
        void run() override
        {
            // One block's duration: 512 samples at 48000 Hz is about 10.67 ms.
            const auto blockMs = 1000.0 * blockSize / source.sampleRate;
            // due advances from the start time in doubles rather than restarting after each wait,
            // so small delays do not add up. If processing falls behind, the wait returns at once
            // and the loop catches up.
            auto due = juce::Time::getMillisecondCounterHiRes();
            juce::MidiBuffer midi;

            while (! threadShouldExit())
            {
                source.fill (block);
                // The same buffer is refilled and processed in place on every pass.
                plugin.processBlock (block, midi);
                due += blockMs;
                juce::Time::waitForMillisecondCounter ((juce::uint32) due);
            }
        }

        juce::AudioPluginInstance& plugin;
        Source& source;
        juce::AudioBuffer<float> block;
    };

    class HostWindow : public juce::DocumentWindow
    {
    public:
        // The window takes ownership of the editor and sizes itself to it.
        explicit HostWindow (juce::AudioProcessorEditor* editor)
            : juce::DocumentWindow ("KEL TUNER", juce::Colours::black, closeButton)
        {
            // The window draws its own title bar instead of asking the window system for one.
            setUsingNativeTitleBar (false);
            setContentOwned (editor, true);
            setTopLeftPosition (0, 0);
            setVisible (true);
        }

        // Ends runDispatchLoop in main, which then goes on to the screenshot and clean-up.
        void closeButtonPressed() override { juce::MessageManager::getInstance()->stopDispatchLoop(); }
    };

    // Reads the screen back from the X server: the plug-in paints into a window of its own,
    // which a snapshot of the host's components would not show.
    juce::Image captureScreen (juce::Rectangle<int> area)
    {
        // A separate connection to the display named by DISPLAY, since XOpenDisplay is given null.
        auto* display = XOpenDisplay (nullptr);
        // Reads from the root window, so the area is in screen coordinates.
        auto* pixels = XGetImage (display, DefaultRootWindow (display), area.getX(), area.getY(),
                                  (unsigned) area.getWidth(), (unsigned) area.getHeight(), AllPlanes, ZPixmap);
        juce::Image image (juce::Image::RGB, area.getWidth(), area.getHeight(), false);

        for (int y = 0; y < area.getHeight(); ++y)
            for (int x = 0; x < area.getWidth(); ++x)
                image.setPixelAt (x, y, juce::Colour ((juce::uint32) XGetPixel (pixels, x, y)).withAlpha (1.0f));

        XDestroyImage (pixels);
        XCloseDisplay (display);
        return image;
    }

    bool savePng (const juce::Image& image, const juce::File& file)
    {
        // FileOutputStream appends to an existing file, so the old one is removed first.
        file.deleteFile();
        juce::FileOutputStream out (file);
        // False if the file could not be opened or the PNG could not be written; main then exits
        // with status 1.
        return out.openedOk() && juce::PNGImageFormat().writeImageToStream (image, out);
    }

    /** "--name value" pairs of the command line. */
    std::map<juce::String, juce::String> parseOptions (int argc, char* argv[])
    {
        std::map<juce::String, juce::String> options;

        for (int i = 1; i < argc; ++i)
        {
            const juce::String name (argv[i]);
            // A name takes the next argument as its value unless that argument starts with "--".
            // For example, "--tone 440 --seconds" gives tone "440" and seconds "". A name given
            // twice keeps its last value.
            options[name] = i + 1 < argc && ! juce::String (argv[i + 1]).startsWith ("--") ? argv[++i] : "";
        }

        return options;
    }

    // Without a window manager, embedding a plug-in window raises harmless X errors; Xlib's default
    // handler would end the process for them.
    int ignoreXError (Display*, XErrorEvent*) { return 0; }
}

int main (int argc, char* argv[])
{
    // XInitThreads must come before any other Xlib call for Xlib to be used from several threads.
    XInitThreads();
    XSetErrorHandler (ignoreXError);

    auto options = parseOptions (argc, argv);
    // Uses count because options[name] would insert an empty entry.
    const auto has = [&] (const char* name) { return options.count (name) > 0; };
    // Relative paths are resolved against the working directory.
    const auto file = [&] (const char* name) { return juce::File::getCurrentWorkingDirectory().getChildFile (options[name]); };

    if (has ("--help") || has ("-h"))
    {
        std::cout << usage;
        return 0;
    }

    // JUCE starts only after the help check, so --help prints without setting up the GUI.
    juce::ScopedJuceInitialiser_GUI juce;

    const auto bundle = has ("--plugin") ? file ("--plugin") : juce::File ("~/.vst3/KEL TUNER.vst3");
    // getDoubleValue yields 0 for an absent or unparsable value, so the checks below fall back to
    // 440 Hz and 48000 Hz.
    const auto rate = options["--rate"].getDoubleValue();
    const auto tone = options["--tone"].getDoubleValue();
    // --wav wins over --tone, and a file always plays at its own rate, ignoring --rate.
    auto signal = has ("--wav") ? readFile (file ("--wav"))
                                : std::make_unique<Tone> (tone > 0.0 ? tone : 440.0, rate > 0.0 ? rate : 48000.0);

    if (signal == nullptr)
    {
        std::cerr << "cannot read " << options["--wav"] << std::endl;
        return 1;
    }

    // load ends the process on failure, so plugin is never null past this line.
    auto plugin = kel::host::load (bundle, signal->sampleRate, blockSize);
    std::cout << "playing " << signal->description << " at " << signal->sampleRate << " Hz through "
              << plugin->getName() << " (" << bundle.getFullPathName() << ")" << std::endl;

    // The window takes ownership of this editor.
    auto* editor = plugin->createEditorIfNeeded();
    const auto screenshot = has ("--screenshot") ? file ("--screenshot") : juce::File();
    int result = 0;

    {
        // Declared before player, so player is destroyed first: the audio thread stops before the
        // window and its editor go away.
        HostWindow window (editor);
        Player player (*plugin, *signal);
        // Zero, negative or absent means running until the window is closed.
        const auto seconds = options["--seconds"].getDoubleValue();

        if (seconds > 0.0)
            juce::MessageManager::getInstance()->runDispatchLoopUntil ((int) (seconds * 1000));
        else
            juce::MessageManager::getInstance()->runDispatchLoop();

        if (screenshot != juce::File())
        {
            // Captured while the window is still open and audio still playing, using the editor's
            // own screen bounds.
            if (savePng (captureScreen (editor->getScreenBounds()), screenshot))
                std::cout << "screenshot: " << screenshot.getFullPathName() << std::endl;
            else
                result = 1;
        }
    }

    // Runs only after the scope ends, so no block is still being processed.
    plugin->releaseResources();
    return result;
}
