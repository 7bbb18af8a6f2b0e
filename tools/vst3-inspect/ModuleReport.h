#pragma once

#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/base/smartpointer.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivstunits.h>
#include <public.sdk/source/vst/utility/stringconvert.h>

#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace kel::vst3
{

/** A class ID as the SDK prints it: 32 upper-case hexadecimal digits. */
std::string toText (const Steinberg::TUID);

/** The text of one of the SDK's fixed-size fields, up to its terminating zero; UTF-16 as UTF-8. */
template <size_t size>
std::string textOf (const Steinberg::char8 (&text)[size])  { return { text, strnlen (text, size) }; }

template <size_t size>
std::string textOf (const Steinberg::char16 (&text)[size]) { return Steinberg::Vst::StringConvert::convert (text, size); }

/** Asks the factory for a new object of the given class through the given interface.
    Throws std::runtime_error if the factory gives none.
*/
template <typename Interface>
Steinberg::IPtr<Interface> createInstance (Steinberg::IPluginFactory& factory, const Steinberg::TUID classId)
{
    void* object = nullptr;

    if (factory.createInstance (classId, Steinberg::getTUID<Interface>(), &object) != Steinberg::kResultOk
        || object == nullptr)
        throw std::runtime_error ("the factory does not create class " + toText (classId));

    return Steinberg::owned (static_cast<Interface*> (object));
}

/** One class of the factory, in the three forms that IPluginFactory, IPluginFactory2 and
    IPluginFactory3 give.
*/
struct ClassReport
{
    Steinberg::PClassInfo plain;
    Steinberg::PClassInfo2 extended;
    Steinberg::PClassInfoW wide;
};

struct FactoryReport
{
    Steinberg::PFactoryInfo info;
    std::vector<ClassReport> classes;
};

/** What a host reads from an audio component after initialising it. */
struct ComponentReport
{
    Steinberg::TUID controllerClassId;
    std::vector<Steinberg::Vst::BusInfo> audioInputs, audioOutputs, eventInputs, eventOutputs;
};

struct ProgramListReport
{
    Steinberg::Vst::ProgramListInfo info;
    std::vector<std::string> programNames;
};

/** What a host reads from an edit controller after initialising it: its parameters and, through
    IUnitInfo, its program lists.
*/
struct ControllerReport
{
    std::vector<Steinberg::Vst::ParameterInfo> parameters;
    std::vector<ProgramListReport> programLists;
};

/** Everything the inspector prints: the factory, and the component and compatibility answers of
    the first class of each of those categories, if the factory has one, and the controller that
    the component names.
*/
struct ModuleReport
{
    FactoryReport factory;
    std::optional<ComponentReport> component;
    std::optional<ControllerReport> controller;
    std::optional<std::string> compatibilityJson;
};

/** Reads the factory's information and class table. Throws std::runtime_error if the factory
    does not answer IPluginFactory2 and IPluginFactory3 or refuses a class it counts.
*/
FactoryReport readFactory (Steinberg::IPluginFactory&);

/** Creates the audio component of the given class, initialises it with a host context, reads it,
    and terminates and releases it again.
*/
ComponentReport readComponent (Steinberg::IPluginFactory&, const Steinberg::TUID componentClassId);

/** Creates the audio component of the given class and the edit controller it names, initialises and
    connects them as a host does, reads the controller, and takes both down again.
*/
ControllerReport readController (Steinberg::IPluginFactory&, const Steinberg::TUID componentClassId);

/** Creates the compatibility object of the given class and returns exactly the bytes that its
    getCompatibilityJSON writes.
*/
std::string readCompatibilityJson (Steinberg::IPluginFactory&, const Steinberg::TUID compatibilityClassId);

ModuleReport readModule (Steinberg::IPluginFactory&);

} // namespace kel::vst3
