// A hosted effect's knobs and the list a knob's menu offers hold only what the plug-in offers a
// user: parameters it lets a host automate and write, never one it hides, only reports (a meter)
// or uses for its program change. Checked against the flags each plug-in's own controller gives,
// with the system's zam-plugins effects and the in-tree fixtures.
#include "hosting/CreationTrials.h"
#include "hosting/HostedEffect.h"
#include "hosting/HostedPluginDescription.h"
#include "hosting/PluginSettings.h"
#include "model/Identifiers.h"
#include "support/PluginFixtures.h"
#include "support/TempFolder.h"
#include "support/SanitizerBuild.h"

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE("-Wshadow", "-Wold-style-cast", "-Wnon-virtual-dtor", "-Wzero-as-null-pointer-constant",
                                    "-Wunused-parameter", "-Wsign-conversion", "-Wconversion", "-Wextra-semi",
                                    "-Wuseless-cast", "-Wpedantic", "-Wunused-variable", "-Wdeprecated-copy-dtor",
                                    "-Wsuggest-override", "-Wcast-align", "-Wfloat-equal", "-Wredundant-decls")
#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
JUCE_END_IGNORE_WARNINGS_GCC_LIKE

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <algorithm>
#include <map>

namespace
{
// Each parameter's flags as the plug-in's controller states them, by id: from a controller of
// the plug-in's own, made apart from the one that runs (the component's, when it is one), as a
// host reads them.
struct ControllerFlags final : juce::ExtensionsVisitor
{
    explicit ControllerFlags(juce::File bundleFile)
        : bundle(std::move(bundleFile))
    {
    }

    juce::File bundle;
    std::map<juce::String, int> flags;

    void visitVST3Client(const VST3Client& client) override
    {
        auto* component = client.getIComponentPtr();
        if (component == nullptr)
            return;
        Steinberg::Vst::IEditController* controller = nullptr;
        if (component->queryInterface(Steinberg::Vst::IEditController_iid, reinterpret_cast<void**>(&controller)) ==
                Steinberg::kResultOk &&
            controller != nullptr)
        {
            read(*controller);
            controller->release();
            return;
        }
        Steinberg::TUID controllerClass{};
        if (component->getControllerClassId(controllerClass) != Steinberg::kResultOk)
            return;
        const auto library = bundle.getChildFile("Contents/x86_64-linux")
                                 .getChildFile(bundle.getFileNameWithoutExtension() + ".so");
        // The running instance loaded it: this only finds it.
        void* handle = dlopen(library.getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_NOLOAD);
        if (handle == nullptr)
            return;
        using FactoryEntry = Steinberg::IPluginFactory* (*)();
        auto entry = reinterpret_cast<FactoryEntry>(dlsym(handle, "GetPluginFactory"));
        auto* factory = entry != nullptr ? entry() : nullptr;
        if (factory != nullptr &&
            factory->createInstance(controllerClass, Steinberg::Vst::IEditController_iid,
                                    reinterpret_cast<void**>(&controller)) == Steinberg::kResultOk &&
            controller != nullptr)
        {
            if (controller->initialize(nullptr) == Steinberg::kResultOk)
            {
                read(*controller);
                controller->terminate();
            }
            controller->release();
        }
        if (factory != nullptr)
            factory->release();
        dlclose(handle);
    }

private:
    void read(Steinberg::Vst::IEditController& controller)
    {
        for (Steinberg::int32 i = 0; i < controller.getParameterCount(); ++i)
        {
            Steinberg::Vst::ParameterInfo info{};
            if (controller.getParameterInfo(i, info) == Steinberg::kResultOk)
                flags[juce::String(static_cast<juce::uint32>(info.id))] = static_cast<int>(info.flags);
        }
    }
};

// Not offered to a user: no automation, or read only, hidden or the program change.
bool notOffered(int flags)
{
    using Info = Steinberg::Vst::ParameterInfo;
    return (flags & Info::kCanAutomate) == 0 ||
           (flags & (Info::kIsReadOnly | Info::kIsHidden | Info::kIsProgramChange)) != 0;
}

struct HostedKnobChoices : ::testing::Test
{
    HostedKnobChoices()
        : settings(folder.file("daw-Ovra.settings"))
    {
        settings.creationTrials().setTimeoutMs(60000);
        settings.creationTrials().setTransportFactory(
            [](const std::atomic<bool>* cancel) -> std::unique_ptr<ovra::IPluginScanTransport>
            { return ovra::test::programTransport(cancel); });
    }

    std::unique_ptr<ovra::HostedEffect> load(const juce::File& bundle)
    {
        const auto description = ovra::test::describeSafeFixture(bundle);
        settings.knownPlugins().addType(description);
        juce::ValueTree slot(ovra::ids::effectSlot);
        slot.setProperty(ovra::ids::effectType, "hostedPlugin", nullptr);
        slot.setProperty(ovra::ids::effectInstanceId, 7, nullptr);
        ovra::hosted::writeDescriptionToTree(slot, description, 1);
        auto effect = std::make_unique<ovra::HostedEffect>();
        effect->setDocumentContext(settings.hostContext());
        effect->prepare(48000.0, 512);
        effect->loadState(slot);
        return effect;
    }

    ovra::test::TempFolder folder;
    ovra::PluginSettings settings;
};

// Checks one plug-in: its six knobs, its exposed table and its knob menu's list. Returns how
// many parameters its controller flags as not offered (zero when it gave no flags).
int expectOnlyOfferedParameters(const juce::File& bundle, std::unique_ptr<ovra::HostedEffect> effect,
                                bool flagsExpected)
{
    SCOPED_TRACE(bundle.getFileName().toStdString());
    EXPECT_TRUE(ovra::test::pumpMessagesUntil([&] { return !effect->isLoading(); }, 60.0));
    EXPECT_TRUE(effect->isLoaded()) << effect->getErrorText();
    auto* instance = effect->getInstanceIfLoaded();
    if (instance == nullptr)
        return 0;
    ControllerFlags controller(bundle);
    instance->getExtensions(controller);
    if (flagsExpected)
    {
        EXPECT_FALSE(controller.flags.empty());
    }

    int hidden = 0;
    for (const auto& [id, flags] : controller.flags)
        hidden += notOffered(flags) ? 1 : 0;
    const auto offered = [&](const ovra::EffectParamDescriptor& d)
    {
        const auto found = controller.flags.find(d.id);
        return found == controller.flags.end() || !notOffered(found->second);
    };

    // Whatever the effect shows (its knobs are the first six of its table) is offered.
    const auto& table = effect->getParameterTable();
    // Knobs there are whenever the plug-in offers a parameter.
    EXPECT_EQ(table.empty(), effect->getPluginParameterTable().size() == static_cast<size_t>(hidden));
    for (size_t i = 0; i < table.size(); ++i)
        EXPECT_TRUE(offered(table[i])) << (i < 6 ? "knob " : "exposed ") << i + 1 << ": " << table[i].name;
    const auto choices = effect->getKnobChoices();
    for (const auto& d : choices)
        EXPECT_TRUE(offered(d)) << "menu entry " << d.name;
    // And everything offered is on the menu.
    for (const auto& d : effect->getPluginParameterTable())
    {
        if (offered(d) && d.automatable)
        {
            EXPECT_TRUE(std::any_of(choices.begin(), choices.end(),
                                    [&](const ovra::EffectParamDescriptor& c) { return c.id == d.id; }))
                << d.name;
        }
    }
    EXPECT_EQ(choices.size() + static_cast<size_t>(hidden), effect->getPluginParameterTable().size());
    return hidden;
}

TEST_F(HostedKnobChoices, ZamPluginsEffectsKnobsAndMenusHoldNoHiddenReadOnlyOrProgramParameter)
{
    if constexpr (ovra::test::addressSanitized)
    {
        GTEST_SKIP() << "a system plug-in without C++ objects behind its interfaces";
    }
    const auto bundles = juce::File("/usr/lib/vst3").findChildFiles(juce::File::findDirectories, false, "Zam*.vst3");
    if (bundles.isEmpty())
        GTEST_SKIP() << "zam-plugins is not installed";
    int notOfferedSeen = 0;
    for (const auto& bundle : bundles)
        notOfferedSeen += expectOnlyOfferedParameters(bundle, load(bundle), true);
    // The plug-ins do have such parameters: the check is not empty.
    EXPECT_GT(notOfferedSeen, 0);
}

TEST_F(HostedKnobChoices, ZamCompsKnobsAreItsControls)
{
    if constexpr (ovra::test::addressSanitized)
    {
        GTEST_SKIP() << "a system plug-in without C++ objects behind its interfaces";
    }
    const juce::File bundle("/usr/lib/vst3/ZamComp.vst3");
    if (!bundle.exists())
        GTEST_SKIP() << "zam-plugins is not installed";
    auto effect = load(bundle);
    ASSERT_TRUE(ovra::test::pumpMessagesUntil([&] { return !effect->isLoading(); }, 60.0));
    ASSERT_TRUE(effect->isLoaded()) << effect->getErrorText();
    juce::StringArray knobs;
    for (size_t i = 0; i < std::min<size_t>(6, effect->getParameterTable().size()); ++i)
        knobs.add(effect->getParameterTable()[i].name);
    juce::StringArray menu;
    for (const auto& d : effect->getKnobChoices())
        menu.add(d.name);
    for (const char* internal : {"Buffer Size", "Sample Rate", "Current Program", "Gain Reduction", "Output Level"})
    {
        EXPECT_FALSE(knobs.contains(internal)) << internal << " in " << knobs.joinIntoString(", ");
        EXPECT_FALSE(menu.contains(internal)) << internal << " in " << menu.joinIntoString(", ");
    }
    EXPECT_EQ(knobs.size(), 6) << knobs.joinIntoString(", ");
}

TEST_F(HostedKnobChoices, FixtureEffectsKeepEveryParameterTheyOffer)
{
    for (const auto& bundle :
         {ovra::test::gainFixture(), ovra::test::params40Fixture(), ovra::test::editorEffectFixture()})
        EXPECT_EQ(expectOnlyOfferedParameters(bundle, load(bundle), false), 0);
}
} // namespace
