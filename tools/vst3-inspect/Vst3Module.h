#pragma once

#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/base/smartpointer.h>

#include <filesystem>
#include <memory>

namespace kel::vst3
{

/** The shared library inside a Linux VST3 bundle: "<name>.vst3/Contents/x86_64-linux/<name>.so". */
std::filesystem::path binaryPathOf (const std::filesystem::path& bundle);

/** A VST3 bundle loaded the way a Linux host loads it: dlopen of its shared library, then the
    library's ModuleEntry with the handle dlopen gave. The destructor calls ModuleExit and closes
    the library, so everything taken from the module must be released before it goes.
    Throws std::runtime_error when the bundle cannot be loaded or refuses to start.
*/
class Module
{
public:
    explicit Module (const std::filesystem::path& bundle);
    ~Module();

    /** Calls the module's GetPluginFactory; each call hands over a reference of its own. */
    Steinberg::IPtr<Steinberg::IPluginFactory> getFactory() const;

private:
    struct LibraryCloser { void operator() (void* handle) const noexcept; };

    using GetFactoryFunction = Steinberg::IPluginFactory* (*)();
    using ExitFunction = bool (*)();

    std::unique_ptr<void, LibraryCloser> library;
    GetFactoryFunction getFactoryFunction = nullptr;
    ExitFunction exitFunction = nullptr;

    Module (const Module&) = delete;
    Module& operator= (const Module&) = delete;
};

} // namespace kel::vst3
