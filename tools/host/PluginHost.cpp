/*
 * Loads a VST3 bundle into a JUCE plug-in instance prepared for a given sample rate and block
 * size. describe finds the plug-in types in the bundle, and load builds an instance from the first
 * one. Both print to stderr and exit with status 1 on failure, so callers never receive null.
 */
#include "PluginHost.h"

#include <iostream>

namespace kel::host
{
    juce::PluginDescription describe (const juce::File& bundle)
    {
        juce::VST3PluginFormat format;
        juce::OwnedArray<juce::PluginDescription> found;
        format.findAllTypesForFile (found, bundle.getFullPathName());

        if (found.isEmpty())
        {
            std::cerr << "no VST3 plug-in in " << bundle.getFullPathName() << std::endl;
            std::exit (1);
        }

        // Only the first of the bundle's plug-in types is used.
        return *found.getFirst();
    }

    std::unique_ptr<juce::AudioPluginInstance> load (const juce::File& bundle, double sampleRate, int blockSize)
    {
        juce::VST3PluginFormat format;
        juce::String error;
        auto instance = format.createInstanceFromDescription (describe (bundle), sampleRate, blockSize, error);

        if (instance == nullptr)
        {
            std::cerr << "cannot load " << bundle.getFullPathName() << ": " << error << std::endl;
            std::exit (1);
        }

        // Prepared again with the same rate and block size so the instance is ready for
        // processBlock.
        instance->prepareToPlay (sampleRate, blockSize);
        return instance;
    }
}
