// The built bundle as a VST3 host sees it, read through the module's own entry points.

#include "ModuleReport.h"
#include "Vst3Module.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>

namespace
{

using namespace Steinberg;
using kel::vst3::textOf;
using Id = std::array<unsigned char, sizeof (TUID)>;

// A class ID is four 32-bit words: a fixed pair, then the manufacturer code "Kelv" and the plug-in
// code "Ktu1". On Linux the SDK stores every word most significant byte first (COM_COMPATIBLE is
// 0). Windows stores the first word, and each half of the second, least significant byte first:
// there the component ID begins 01 EF CD AB 82 91 EB FA. The 32-digit text is the same on both.
constexpr Id componentId          { 0xAB, 0xCD, 0xEF, 0x01, 0x91, 0x82, 0xFA, 0xEB, 'K', 'e', 'l', 'v', 'K', 't', 'u', '1' };
// Shares the first word and the code words with componentId; only the second word differs.
constexpr Id controllerId         { 0xAB, 0xCD, 0xEF, 0x01, 0x12, 0x34, 0xAB, 0xCD, 'K', 'e', 'l', 'v', 'K', 't', 'u', '1' };
constexpr Id compatibilityId      { 0xAB, 0xCD, 0xEF, 0x01, 0xC0, 0xDE, 0xF0, 0x0D, 'K', 'e', 'l', 'v', 'K', 't', 'u', '1' };
// The ID queried in ComponentAnswersTheProcessorInterfaceId.
constexpr Id processorInterfaceId { 0x01, 0x01, 0xAB, 0xAB, 0xAB, 0xCD, 0xEF, 0x01, 'K', 'e', 'l', 'v', 'K', 't', 'u', '1' };

// One row per class, in the factory's order. idText is the 32-digit form that toText must produce.
struct ExpectedClass
{
    Id id;
    const char* idText;
    const char* category;
    const char* subCategories;
};

// The order matters: the class-table test compares position i with row i. The compatibility class
// has no subcategories.
const ExpectedClass expectedClasses[]
{
    { componentId,     "ABCDEF019182FAEB4B656C764B747531", "Audio Module Class",         "Fx" },
    { controllerId,    "ABCDEF011234ABCD4B656C764B747531", "Component Controller Class", "Fx" },
    { compatibilityId, "ABCDEF01C0DEF00D4B656C764B747531", "Plugin Compatibility Class", "" },
};

const auto* const pluginName = "KEL TUNER";
const auto* const vendor = "KEL Audio";
const auto* const version = "0.1.0";
const auto* const sdkVersion = "VST 3.7.12";
// The largest int32 value, expected as every class's cardinality.
constexpr int32 manyInstances = 0x7FFFFFFF;

// Copies the TUID's bytes into an array, so EXPECT_EQ can compare and print them.
Id bytesOf (const TUID id)
{
    Id bytes;
    std::memcpy (bytes.data(), id, bytes.size());
    return bytes;
}

// Views the bytes as the char array the SDK calls take. The pointer is only valid while the Id
// exists.
const char* asTuid (const Id& id) { return reinterpret_cast<const char*> (id.data()); }

template <size_t size>
bool allZero (const char8 (&bytes)[size]) { return std::all_of (bytes, bytes + size, [] (char8 b) { return b == 0; }); }

// The fields that the plain, extended and wide class information have in common.
template <typename Info>
void expectPlainFields (const Info& info, const ExpectedClass& expected)
{
    EXPECT_EQ (bytesOf (info.cid), expected.id);
    EXPECT_EQ (textOf (info.category), expected.category);
    EXPECT_EQ (textOf (info.name), pluginName);
    EXPECT_EQ (info.cardinality, manyInstances);
}

// The extended and wide forms differ only in the width of their text: the wide form's UTF-16 is
// read as UTF-16 and must give the same text.
template <typename Info>
void expectExtendedFields (const Info& info, const ExpectedClass& expected)
{
    // The extended and wide forms carry the plain fields too, so those are checked first.
    expectPlainFields (info, expected);
    EXPECT_EQ (textOf (info.subCategories), expected.subCategories);
    EXPECT_EQ (info.classFlags, 0u);
    EXPECT_EQ (textOf (info.vendor), vendor);
    EXPECT_EQ (textOf (info.version), version);
    EXPECT_EQ (textOf (info.sdkVersion), sdkVersion);
}

class PluginModule : public testing::Test
{
protected:
    // Loads the bundle once for the whole suite; every test shares this module.
    static void SetUpTestSuite()    { module = std::make_unique<kel::vst3::Module> (KEL_TUNER_BUNDLE); }
    static void TearDownTestSuite() { module.reset(); }

    static inline std::unique_ptr<kel::vst3::Module> module;
};

TEST_F (PluginModule, FactoryInformationNamesTheVendorAndNoAddresses)
{
    const auto info = kel::vst3::readFactory (*module->getFactory()).info;

    EXPECT_EQ (textOf (info.vendor), vendor);
    EXPECT_TRUE (allZero (info.url));
    EXPECT_TRUE (allZero (info.email));
    EXPECT_EQ (info.flags, 16);
}

TEST_F (PluginModule, ClassTableHoldsComponentControllerAndCompatibilityInEveryForm)
{
    const auto classes = kel::vst3::readFactory (*module->getFactory()).classes;
    // Stops before the loop could index past either table.
    ASSERT_EQ (classes.size(), std::size (expectedClasses));

    for (size_t i = 0; i < classes.size(); ++i)
    {
        SCOPED_TRACE ("class " + std::to_string (i));
        expectPlainFields (classes[i].plain, expectedClasses[i]);
        expectExtendedFields (classes[i].extended, expectedClasses[i]);
        expectExtendedFields (classes[i].wide, expectedClasses[i]);
        // The same 32-digit text must come from the extended form's ID.
        EXPECT_EQ (kel::vst3::toText (classes[i].extended.cid), expectedClasses[i].idText);
    }
}

TEST_F (PluginModule, EveryFactoryIsNewAndCarriesTheSameInformation)
{
    const auto first = module->getFactory();
    const auto second = module->getFactory();
    // Each call must return a distinct factory object.
    ASSERT_NE (first.get(), second.get());

    const auto a = kel::vst3::readFactory (*first);
    const auto b = kel::vst3::readFactory (*second);

    // Compares the whole structures, including any bytes after the text terminators, so even
    // unused bytes must match between factories.
    EXPECT_EQ (std::memcmp (&a.info, &b.info, sizeof (a.info)), 0);
    ASSERT_EQ (a.classes.size(), b.classes.size());

    for (size_t i = 0; i < a.classes.size(); ++i)
    {
        SCOPED_TRACE ("class " + std::to_string (i));
        EXPECT_EQ (std::memcmp (&a.classes[i].plain, &b.classes[i].plain, sizeof (PClassInfo)), 0);
        EXPECT_EQ (std::memcmp (&a.classes[i].extended, &b.classes[i].extended, sizeof (PClassInfo2)), 0);
        EXPECT_EQ (std::memcmp (&a.classes[i].wide, &b.classes[i].wide, sizeof (PClassInfoW)), 0);
    }
}

TEST_F (PluginModule, ComponentNamesTheControllerClass)
{
    const auto component = kel::vst3::readComponent (*module->getFactory(), asTuid (componentId));
    EXPECT_EQ (bytesOf (component.controllerClassId), controllerId);
}

TEST_F (PluginModule, ComponentHasOneStereoBusEachWayAndNoEventBuses)
{
    const auto component = kel::vst3::readComponent (*module->getFactory(), asTuid (componentId));

    // Pairs each direction's buses with their expected direction and name, so one loop checks
    // both.
    const struct { const std::vector<Vst::BusInfo>& buses; Vst::BusDirection direction; const char* name; } audio[]
    {
        { component.audioInputs,  Vst::kInput,  "Input" },
        { component.audioOutputs, Vst::kOutput, "Output" },
    };

    for (const auto& [buses, direction, name] : audio)
    {
        SCOPED_TRACE (name);
        // Stops here for this direction if the count is wrong, before buses[0] is read.
        ASSERT_EQ (buses.size(), 1u);
        EXPECT_EQ (buses[0].mediaType, Vst::kAudio);
        EXPECT_EQ (buses[0].direction, direction);
        EXPECT_EQ (textOf (buses[0].name), name);
        EXPECT_EQ (buses[0].channelCount, 2);
        EXPECT_EQ (buses[0].busType, Vst::kMain);
        EXPECT_EQ (buses[0].flags, (uint32) Vst::BusInfo::kDefaultActive);
    }

    EXPECT_TRUE (component.eventInputs.empty());
    EXPECT_TRUE (component.eventOutputs.empty());
}

TEST_F (PluginModule, ControllerHasOnlyTheBypassParameterAndOneProgram)
{
    const auto controller = kel::vst3::readController (*module->getFactory(), asTuid (componentId));

    // The following lines read parameters[0], so a wrong count stops the test here.
    ASSERT_EQ (controller.parameters.size(), 1u);
    const auto& bypass = controller.parameters[0];
    EXPECT_EQ (bypass.id, 0x62797073u); // 'byps'
    EXPECT_EQ (textOf (bypass.title), "Bypass");
    EXPECT_EQ (bypass.stepCount, 1);
    EXPECT_EQ (bypass.defaultNormalizedValue, 0.0);
    EXPECT_EQ (bypass.flags, (int32) (Vst::ParameterInfo::kCanAutomate | Vst::ParameterInfo::kIsBypass));

    ASSERT_EQ (controller.programLists.size(), 1u);
    EXPECT_EQ (textOf (controller.programLists[0].info.name), "Factory Presets");
    EXPECT_EQ (controller.programLists[0].programNames, std::vector<std::string> { "Tuner" });
}

// The edit controller finds the processor it shares with the component through this interface ID.
TEST_F (PluginModule, ComponentAnswersTheProcessorInterfaceId)
{
    const auto component = kel::vst3::createInstance<Vst::IComponent> (*module->getFactory(), asTuid (componentId));

    void* processor = nullptr;
    // Must succeed and hand back a non-null pointer.
    ASSERT_EQ (component->queryInterface (asTuid (processorInterfaceId), &processor), kResultOk);
    ASSERT_NE (processor, nullptr);
    // queryInterface added a reference; this releases it.
    static_cast<FUnknown*> (processor)->release();
}

TEST_F (PluginModule, UnknownClassIdsCreateNothing)
{
    // Flips the lowest bit of the last byte, leaving an ID that differs from componentId by one
    // bit.
    auto lastByteChanged = componentId;
    lastByteChanged.back() ^= 1;

    const struct { const char* what; Id id; } unknownIds[]
    {
        { "all zero", {} },
        { "component ID in the Windows byte order",
          { 0x01, 0xEF, 0xCD, 0xAB, 0x82, 0x91, 0xEB, 0xFA, 'K', 'e', 'l', 'v', 'K', 't', 'u', '1' } },
        { "component ID with its last byte changed", lastByteChanged },
    };

    const auto factory = module->getFactory();

    for (const auto& [what, id] : unknownIds)
    {
        SCOPED_TRACE (what);
        void* object = nullptr;
        // Each unknown ID must give kNoInterface and leave the object pointer null.
        EXPECT_EQ (factory->createInstance (asTuid (id), getTUID<Vst::IComponent>(), &object), kNoInterface);
        EXPECT_EQ (object, nullptr);
    }
}

TEST_F (PluginModule, CompatibilityObjectWritesAnEmptyJsonList)
{
    // The compatibility object's JSON must be an empty list.
    EXPECT_EQ (kel::vst3::readCompatibilityJson (*module->getFactory(), asTuid (compatibilityId)), "[]");
}

} // namespace
