// vst3-inspect: loads a VST3 bundle the way a Linux host does and prints what the host reads.

#include "ModuleReport.h"
#include "Vst3Module.h"

#include <iostream>
#include <utility>

namespace
{
    using namespace Steinberg;
    using Fields = std::vector<std::pair<const char*, std::string>>;

    // Wraps the UTF-8 text of a fixed-size SDK field in double quotes, so an empty field prints as
    // "" rather than as nothing.
    template <typename Field>
    std::string text (const Field& field) { return '"' + kel::vst3::textOf (field) + '"'; }

    // Takes the four fields that PClassInfo, PClassInfo2 and PClassInfoW all share; cardinality
    // prints as a number.
    template <typename Info>
    Fields commonFields (const Info& info)
    {
        return { { "cid", kel::vst3::toText (info.cid) },
                 { "name", text (info.name) },
                 { "category", text (info.category) },
                 { "cardinality", std::to_string (info.cardinality) } };
    }

    // PClassInfo2 and PClassInfoW differ only in the width of their text.
    template <typename Info>
    Fields extendedFields (const Info& info)
    {
        // Appends the extended fields after the common ones, so the extended and wide blocks list
        // the same names in the same order.
        auto fields = commonFields (info);
        fields.insert (fields.end(), { { "sub-categories", text (info.subCategories) },
                                       { "class flags", std::to_string (info.classFlags) },
                                       { "vendor", text (info.vendor) },
                                       { "version", text (info.version) },
                                       { "SDK version", text (info.sdkVersion) } });
        return fields;
    }

    // The label is indented two spaces and each field four, under the unindented "factory" or
    // "class" heading.
    void printFields (const char* label, const Fields& fields)
    {
        std::cout << "  " << label << '\n';

        for (const auto& [name, value] : fields)
            std::cout << "    " << name << ": " << value << '\n';
    }

    void printFactory (const kel::vst3::FactoryReport& factory)
    {
        std::cout << "factory\n"
                  << "  vendor: " << text (factory.info.vendor) << '\n'
                  << "  url: " << text (factory.info.url) << '\n'
                  << "  email: " << text (factory.info.email) << '\n'
                  << "  flags: " << factory.info.flags << '\n';

        // Each class is printed three times, once for each interface form, numbered from 0 in
        // factory order.
        for (size_t i = 0; i < factory.classes.size(); ++i)
        {
            const auto& entry = factory.classes[i];
            std::cout << "class " << i << '\n';
            printFields ("plain", commonFields (entry.plain));
            printFields ("extended", extendedFields (entry.extended));
            printFields ("wide", extendedFields (entry.wide));
        }
    }

    // The count line comes first even when it is 0, so every bus list appears in the output.
    void printBuses (const char* label, const std::vector<Vst::BusInfo>& buses)
    {
        std::cout << "  " << label << ": " << buses.size() << '\n';

        for (size_t i = 0; i < buses.size(); ++i)
        {
            const auto& bus = buses[i];
            // A line reads like 0: "Main", 2 channels, main, flags 1; every bus type other than
            // kMain prints as aux.
            std::cout << "    " << i << ": " << text (bus.name) << ", " << bus.channelCount << " channels, "
                      << (bus.busType == Vst::kMain ? "main" : "aux") << ", flags " << bus.flags << '\n';
        }
    }

    void printComponent (const kel::vst3::ComponentReport& component)
    {
        std::cout << "component\n"
                  << "  controller class: " << kel::vst3::toText (component.controllerClassId) << '\n';
        printBuses ("audio inputs", component.audioInputs);
        printBuses ("audio outputs", component.audioOutputs);
        printBuses ("event inputs", component.eventInputs);
        printBuses ("event outputs", component.eventOutputs);
    }

    void printController (const kel::vst3::ControllerReport& controller)
    {
        // Each parameter line starts with its numeric id, followed by the quoted title, step
        // count, normalised default and flags.
        std::cout << "controller\n  parameters: " << controller.parameters.size() << '\n';

        for (const auto& parameter : controller.parameters)
            std::cout << "    " << parameter.id << ": " << text (parameter.title) << ", " << parameter.stepCount
                      << " steps, default " << parameter.defaultNormalizedValue << ", flags " << parameter.flags << '\n';

        std::cout << "  program lists: " << controller.programLists.size() << '\n';

        for (const auto& list : controller.programLists)
        {
            // Each program list prints on one line: its quoted name, a colon, then each program
            // name in quotes.
            std::cout << "    " << text (list.info.name) << ":";

            for (const auto& name : list.programNames)
                std::cout << " \"" << name << '"';

            std::cout << '\n';
        }
    }
}

int main (int argc, char** argv)
{
    // The exit code is 2 for wrong usage, 1 for any exception and 0 for success.
    if (argc != 2)
    {
        std::cerr << "usage: vst3-inspect <bundle.vst3>\n";
        return 2;
    }

    try
    {
        const kel::vst3::Module module (argv[1]);
        // The factory IPtr is a temporary destroyed at the end of this full expression, so the
        // factory is released before module goes out of scope, as Module requires; report holds
        // only copied data.
        const auto report = kel::vst3::readModule (*module.getFactory());

        // Nothing is printed until the whole report has been read, so on failure this program
        // writes only the error, to stderr.
        std::cout << "module: " << kel::vst3::binaryPathOf (argv[1]).string() << '\n';
        printFactory (report.factory);

        if (report.component)
            printComponent (*report.component);

        if (report.controller)
            printController (*report.controller);

        // The byte count comes from the string's size, which matches what getCompatibilityJSON
        // wrote.
        if (report.compatibilityJson)
            std::cout << "compatibility JSON (" << report.compatibilityJson->size() << " bytes): "
                      << *report.compatibilityJson << '\n';
    }
    catch (const std::exception& e)
    {
        // Every runtime_error thrown by loading or reading ends up here with its message.
        std::cerr << "vst3-inspect: " << e.what() << '\n';
        return 1;
    }

    return 0;
}
