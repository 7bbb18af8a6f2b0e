/*
 * Loads a Linux VST3 bundle's shared library with dlopen, resolves its ModuleEntry, ModuleExit and
 * GetPluginFactory exports, and runs ModuleEntry in the constructor. The handle lives in a
 * unique_ptr whose deleter calls dlclose, so ModuleExit in the destructor body runs while the
 * library is still loaded. If the constructor throws, the destructor does not run, so ModuleExit
 * is skipped and the unique_ptr alone closes the library.
 */
#include "Vst3Module.h"

#include <dlfcn.h>

#include <stdexcept>
#include <string>

namespace kel::vst3
{

namespace
{
    // The only architecture the plug-in is built for here.
    constexpr auto architectureFolder = "x86_64-linux";

    template <typename Function>
    Function findEntryPoint (void* library, const char* name)
    {
        if (auto* symbol = dlsym (library, name))
            return reinterpret_cast<Function> (symbol);

        throw std::runtime_error (std::string ("the module does not export ") + name);
    }
}

std::filesystem::path binaryPathOf (const std::filesystem::path& bundle)
{
    // A bundle path typed with a trailing slash has an empty file name.
    auto bundleName = bundle.has_filename() ? bundle.stem() : bundle.parent_path().stem();
    // For "Foo.vst3" and for "Foo.vst3/" alike the stem is "Foo", giving
    // Foo.vst3/Contents/x86_64-linux/Foo.so.
    return bundle / "Contents" / architectureFolder / bundleName.concat (".so");
}

void Module::LibraryCloser::operator() (void* handle) const noexcept
{
    dlclose (handle);
}

Module::Module (const std::filesystem::path& bundle)
    : library (dlopen (binaryPathOf (bundle).c_str(), RTLD_LAZY))
{
    // dlopen signals failure with a null handle, and dlerror then gives the loader's message.
    if (library == nullptr)
        throw std::runtime_error (dlerror());

    using EntryFunction = bool (*) (void*);
    // All three exports are resolved before ModuleEntry runs, so a missing export throws before
    // the module has been entered.
    const auto entryFunction = findEntryPoint<EntryFunction> (library.get(), "ModuleEntry");
    exitFunction = findEntryPoint<ExitFunction> (library.get(), "ModuleExit");
    getFactoryFunction = findEntryPoint<GetFactoryFunction> (library.get(), "GetPluginFactory");

    // ModuleEntry receives the same handle that dlopen returned.
    if (! entryFunction (library.get()))
        throw std::runtime_error ("the module's ModuleEntry failed");
}

Module::~Module()
{
    exitFunction();
}

Steinberg::IPtr<Steinberg::IPluginFactory> Module::getFactory() const
{
    auto* factory = getFactoryFunction();

    if (factory == nullptr)
        throw std::runtime_error ("GetPluginFactory returned no factory");

    // owned adopts the reference that GetPluginFactory hands over, without adding another.
    return Steinberg::owned (factory);
}

} // namespace kel::vst3
