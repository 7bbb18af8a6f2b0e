/*
 * Reads a VST3 factory the way a host does and gathers the answers into plain report structs.
 * readModule first copies the factory information and class table. It then looks up the first
 * audio-effect class and the first compatibility class by category. The effect class is created
 * twice: once by readComponent for its buses and controller class ID, and once by readController,
 * which also creates that controller, connects the two and reads parameters and program lists. Any
 * refused query, or any count that an index then fails to back, becomes std::runtime_error, so a
 * report is returned whole or not at all.
 */
#include "ModuleReport.h"

#include <pluginterfaces/base/iplugincompatibility.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstmessage.h>
#include <public.sdk/source/common/memorystream.h>
#include <public.sdk/source/vst/hosting/hostclasses.h>

#include <algorithm>
#include <cstring>

namespace kel::vst3
{

using namespace Steinberg;

namespace
{
    // Converts through FUnknownPtr, which asks the object's queryInterface; a missing interface
    // throws instead of giving a null pointer, so callers dereference the result directly.
    template <typename Interface>
    IPtr<Interface> query (FUnknown& object, const char* interfaceName)
    {
        if (auto result = FUnknownPtr<Interface> (&object))
            return result;

        throw std::runtime_error (std::string ("the object does not answer ") + interfaceName);
    }

    std::vector<Vst::BusInfo> readBuses (Vst::IComponent& component, Vst::MediaType type, Vst::BusDirection direction)
    {
        // A negative bus count is clamped to zero and gives an empty vector; a count of 2 makes
        // two getBusInfo calls with indices 0 and 1, and one refused index aborts the whole read.
        std::vector<Vst::BusInfo> buses ((size_t) std::max (0, component.getBusCount (type, direction)));

        for (size_t i = 0; i < buses.size(); ++i)
            if (component.getBusInfo (type, direction, (int32) i, buses[i]) != kResultOk)
                throw std::runtime_error ("the component counts a bus it does not describe");

        return buses;
    }

    // Matches on the category of the PClassInfo2 form and returns the first match; the pointer
    // points into factory.classes and is valid only while that vector is unchanged.
    const ClassReport* findClass (const FactoryReport& factory, const char* category)
    {
        for (const auto& entry : factory.classes)
            if (std::strcmp (entry.extended.category, category) == 0)
                return &entry;

        return nullptr;
    }
}

FactoryReport readFactory (IPluginFactory& factory)
{
    // Both extended factory interfaces are required up front, so a factory that answers only
    // IPluginFactory throws here before anything is read.
    const auto factory2 = query<IPluginFactory2> (factory, "IPluginFactory2");
    const auto factory3 = query<IPluginFactory3> (factory, "IPluginFactory3");

    FactoryReport report;

    if (factory.getFactoryInfo (&report.info) != kResultOk)
        throw std::runtime_error ("the factory gives no factory information");

    // Clamping keeps a negative class count from turning into a huge size_t.
    report.classes.resize ((size_t) std::max (0, factory.countClasses()));

    for (size_t i = 0; i < report.classes.size(); ++i)
    {
        auto& entry = report.classes[i];

        // Each index must be described by all three interfaces; the || chain stops at the first
        // refusal, which then throws.
        if (factory.getClassInfo ((int32) i, &entry.plain) != kResultOk
            || factory2->getClassInfo2 ((int32) i, &entry.extended) != kResultOk
            || factory3->getClassInfoUnicode ((int32) i, &entry.wide) != kResultOk)
            throw std::runtime_error ("the factory counts a class it does not describe");
    }

    return report;
}

ComponentReport readComponent (IPluginFactory& factory, const TUID componentClassId)
{
    const auto component = createInstance<Vst::IComponent> (factory, componentClassId);
    // owned adopts the new host object, so it is released when host goes out of scope at the end
    // of this function.
    const auto host = owned (new Vst::HostApplication());

    if (component->initialize (host) != kResultOk)
        throw std::runtime_error ("the component refuses to initialise");

    ComponentReport report;

    if (component->getControllerClassId (report.controllerClassId) != kResultOk)
        throw std::runtime_error ("the component names no controller class");

    report.audioInputs  = readBuses (*component, Vst::kAudio, Vst::kInput);
    report.audioOutputs = readBuses (*component, Vst::kAudio, Vst::kOutput);
    report.eventInputs  = readBuses (*component, Vst::kEvent, Vst::kInput);
    report.eventOutputs = readBuses (*component, Vst::kEvent, Vst::kOutput);

    // terminate runs while host is still alive; the component itself is released when its IPtr
    // goes out of scope.
    component->terminate();
    return report;
}

ControllerReport readController (IPluginFactory& factory, const TUID componentClassId)
{
    // The controller learns its parameters from the component, once the two are connected as a
    // host connects them.
    const auto component = createInstance<Vst::IComponent> (factory, componentClassId);
    const auto host = owned (new Vst::HostApplication());
    // The controller class ID is read again here rather than taken from readComponent, so
    // readController needs only the component class ID.
    TUID controllerClassId {};

    if (component->initialize (host) != kResultOk || component->getControllerClassId (controllerClassId) != kResultOk)
        throw std::runtime_error ("the component refuses to initialise or names no controller");

    const auto controller = createInstance<Vst::IEditController> (factory, controllerClassId);

    if (controller->initialize (host) != kResultOk)
        throw std::runtime_error ("the controller refuses to initialise");

    // Connection runs both ways, as a host does it; a side without IConnectionPoint throws.
    const auto componentPoint = query<Vst::IConnectionPoint> (*component, "IConnectionPoint");
    const auto controllerPoint = query<Vst::IConnectionPoint> (*controller, "IConnectionPoint");
    componentPoint->connect (controllerPoint);
    controllerPoint->connect (componentPoint);

    ControllerReport report;
    report.parameters.resize ((size_t) std::max (0, controller->getParameterCount()));

    for (size_t i = 0; i < report.parameters.size(); ++i)
        if (controller->getParameterInfo ((int32) i, report.parameters[i]) != kResultOk)
            throw std::runtime_error ("the controller counts a parameter it does not describe");

    // IUnitInfo is optional: a controller without it leaves programLists empty instead of failing.
    if (const auto units = FUnknownPtr<Vst::IUnitInfo> (controller.get()))
    {
        report.programLists.resize ((size_t) std::max (0, units->getProgramListCount()));

        for (size_t i = 0; i < report.programLists.size(); ++i)
        {
            auto& list = report.programLists[i];

            if (units->getProgramListInfo ((int32) i, list.info) != kResultOk)
                throw std::runtime_error ("the controller counts a program list it does not describe");

            // The list's programCount drives this loop; a list with 3 programs asks for names 0, 1
            // and 2 under the list's id.
            for (int32 program = 0; program < list.info.programCount; ++program)
            {
                Vst::String128 name {};

                if (units->getProgramName (list.info.id, program, name) != kResultOk)
                    throw std::runtime_error ("the controller counts a program it does not name");

                // textOf turns the UTF-16 String128 into UTF-8, stopping at its terminating zero.
                list.programNames.push_back (textOf (name));
            }
        }
    }

    // Teardown reverses setup: both points are disconnected, then the controller is terminated
    // before the component.
    controllerPoint->disconnect (componentPoint);
    componentPoint->disconnect (controllerPoint);
    controller->terminate();
    component->terminate();
    return report;
}

std::string readCompatibilityJson (IPluginFactory& factory, const TUID compatibilityClassId)
{
    const auto compatibility = createInstance<IPluginCompatibility> (factory, compatibilityClassId);
    // The MemoryStream collects whatever getCompatibilityJSON writes.
    const auto stream = owned (new MemoryStream());

    if (compatibility->getCompatibilityJSON (stream) != kResultOk)
        throw std::runtime_error ("the compatibility object writes no answer");

    // Built from the stream's data pointer and size, so the exact byte count is kept and no
    // terminating zero is needed.
    return { stream->getData(), (size_t) stream->getSize() };
}

ModuleReport readModule (IPluginFactory& factory)
{
    // Component, controller and compatibility start empty and are filled only when the factory
    // lists a class of the matching category.
    ModuleReport report { readFactory (factory), {}, {}, {} };

    if (const auto* component = findClass (report.factory, kVstAudioEffectClass))
    {
        // The two reads below each create their own component instance from the same class ID.
        report.component = readComponent (factory, component->extended.cid);
        report.controller = readController (factory, component->extended.cid);
    }

    if (const auto* compatibility = findClass (report.factory, kPluginCompatibilityClass))
        report.compatibilityJson = readCompatibilityJson (factory, compatibility->extended.cid);

    return report;
}

std::string toText (const TUID id)
{
    // The 32 hexadecimal digits plus a terminating zero fill the 33 characters.
    char8 text[33] {};
    FUID::fromTUID (id).toString (text);
    return text;
}

} // namespace kel::vst3
