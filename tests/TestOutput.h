#pragma once

#include <juce_graphics/juce_graphics.h>

namespace kel::test
{
    /** Saves a rendered picture under the build tree's test-output folder, to be looked at. */
    inline void savePicture (const juce::Image& image, const juce::String& fileName)
    {
        const auto file = juce::File (KEL_TEST_OUTPUT_DIR).getChildFile (fileName);
        file.getParentDirectory().createDirectory();
        file.deleteFile();
        juce::FileOutputStream out (file);
        juce::PNGImageFormat().writeImageToStream (image, out);
    }
}
