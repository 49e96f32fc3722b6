#include "hosting/HostedParameterTable.h"

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE("-Wshadow", "-Wold-style-cast", "-Wnon-virtual-dtor", "-Wzero-as-null-pointer-constant",
                                    "-Wunused-parameter", "-Wsign-conversion", "-Wconversion", "-Wextra-semi",
                                    "-Wuseless-cast", "-Wpedantic", "-Wunused-variable", "-Wdeprecated-copy-dtor",
                                    "-Wsuggest-override", "-Wcast-align", "-Wfloat-equal", "-Wredundant-decls")
#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
JUCE_END_IGNORE_WARNINGS_GCC_LIKE

#include <dlfcn.h>

#include <map>

namespace ovra::hosted
{
namespace
{
using ParameterFlags = std::map<juce::String, int>;

void readParameterFlags(Steinberg::Vst::IEditController& controller, ParameterFlags& flags)
{
    const auto count = controller.getParameterCount();
    for (Steinberg::int32 i = 0; i < count; ++i)
    {
        Steinberg::Vst::ParameterInfo info{};
        if (controller.getParameterInfo(i, info) == Steinberg::kResultOk)
            flags[juce::String(static_cast<juce::uint32>(info.id))] = static_cast<int>(info.flags);
    }
}

// The flags a VST3 plug-in's edit controller gives each of its parameters, by parameter id:
// the component's own when it is its controller, else those of a controller of the plug-in's
// class made for the purpose from its module (which the running instance has loaded) and let go
// at once; a plug-in's flags do not change, so each class is asked once. Empty when the
// instance is no VST3 plug-in or gives no controller. Message thread.
class Vst3ParameterFlags final : public juce::ExtensionsVisitor
{
public:
    explicit Vst3ParameterFlags(juce::String bundlePath)
        : mBundle(std::move(bundlePath))
    {
    }

    ParameterFlags flags;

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
            readParameterFlags(*controller, flags);
            controller->release();
            return;
        }
        Steinberg::TUID controllerClass{};
        if (component->getControllerClassId(controllerClass) != Steinberg::kResultOk || mBundle.isEmpty())
            return;
        static std::map<juce::String, ParameterFlags> known;
        const auto key = mBundle + "|" + juce::String::toHexString(controllerClass, static_cast<int>(sizeof(controllerClass)), 0);
        if (const auto found = known.find(key); found != known.end())
        {
            flags = found->second;
            return;
        }
        flags = fromOwnController(controllerClass);
        known[key] = flags;
    }

private:
    ParameterFlags fromOwnController(const Steinberg::TUID controllerClass) const
    {
        ParameterFlags result;
        const juce::File bundle(mBundle);
        const auto library = bundle.getChildFile("Contents/x86_64-linux")
                                 .getChildFile(bundle.getFileNameWithoutExtension() + ".so");
        void* handle = dlopen(library.getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_NOLOAD);
        if (handle == nullptr)
            return result;
        using FactoryEntry = Steinberg::IPluginFactory* (*)();
        const auto entry = reinterpret_cast<FactoryEntry>(dlsym(handle, "GetPluginFactory"));
        auto* factory = entry != nullptr ? entry() : nullptr;
        Steinberg::Vst::IEditController* controller = nullptr;
        if (factory != nullptr &&
            factory->createInstance(controllerClass, Steinberg::Vst::IEditController_iid,
                                    reinterpret_cast<void**>(&controller)) == Steinberg::kResultOk &&
            controller != nullptr)
        {
            if (controller->initialize(nullptr) == Steinberg::kResultOk)
            {
                readParameterFlags(*controller, result);
                controller->terminate();
            }
            controller->release();
        }
        if (factory != nullptr)
            factory->release();
        dlclose(handle);
        return result;
    }

    juce::String mBundle;
};

// The index of the parameter that selects the plug-in's program, -1 when it has none: asked for
// the program already chosen (a fresh instance reloads its own program, so nothing it holds
// changes), the framework writes that parameter and tells its listeners last, after whatever the
// plug-in's reload changed.
class ProgramParameterProbe final : private juce::AudioProcessorParameter::Listener
{
public:
    static int find(juce::AudioPluginInstance& instance)
    {
        if (instance.getNumPrograms() < 1)
            return -1;
        ProgramParameterProbe probe;
        const auto& all = instance.getParameters();
        for (auto* parameter : all)
            if (parameter != nullptr)
                parameter->addListener(&probe);
        instance.setCurrentProgram(instance.getCurrentProgram());
        for (auto* parameter : all)
            if (parameter != nullptr)
                parameter->removeListener(&probe);
        return probe.mIndex;
    }

private:
    void parameterValueChanged(int parameterIndex, float) override
    {
        mIndex = parameterIndex;
    }
    void parameterGestureChanged(int, bool) override {}

    int mIndex = -1;
};

constexpr int vst3Offered = Steinberg::Vst::ParameterInfo::kCanAutomate;
constexpr int vst3NotOffered = Steinberg::Vst::ParameterInfo::kIsReadOnly | Steinberg::Vst::ParameterInfo::kIsHidden |
                               Steinberg::Vst::ParameterInfo::kIsProgramChange;

// A parameter the plug-in offers for automation and a user can write: not a meter, not hidden,
// not its program change, not one it only reports. (A hidden or read-only VST3 parameter is never
// automatable: its framework object answers isAutomatable with the plug-in's automation flag.)
bool offersToUser(const juce::AudioProcessorParameter& parameter, const juce::String& id,
                  const std::map<juce::String, int>& vst3Flags, bool isProgramChange)
{
    if (isProgramChange || !parameter.isAutomatable() || parameter.isMetaParameter())
        return false;
    const auto category = static_cast<unsigned int>(parameter.getCategory());
    if (((category & 0xffff0000u) >> 16) == 2u)
        return false;
    if (const auto found = vst3Flags.find(id); found != vst3Flags.end())
        return (found->second & vst3Offered) != 0 && (found->second & vst3NotOffered) == 0;
    return true;
}
} // namespace

void buildParameterTable(juce::AudioPluginInstance& instance, int enabledCount, EffectParamTable& table,
                         std::vector<juce::AudioProcessorParameter*>& parameters, std::vector<bool>& enabled)
{
    table.clear();
    parameters.clear();
    enabled.clear();
    Vst3ParameterFlags vst3(instance.getPluginDescription().fileOrIdentifier);
    instance.getExtensions(vst3);
    const int programParameter = ProgramParameterProbe::find(instance);
    const auto& all = instance.getParameters();
    int offered = 0;
    for (int i = 0; i < all.size(); ++i)
    {
        auto* parameter = all[i];
        if (parameter == nullptr)
            continue;
        EffectParamDescriptor descriptor;
        if (auto* hosted = instance.getHostedParameter(i))
            descriptor.id = hosted->getParameterID();
        else
            descriptor.id = juce::String(i);
        descriptor.name = parameter->getName(128);
        descriptor.minValue = 0.0f;
        descriptor.maxValue = 1.0f;
        descriptor.defaultValue = parameter->getDefaultValue();
        descriptor.unit = parameter->getLabel();
        descriptor.skew = 1.0f;
        descriptor.automatable =
            offersToUser(*parameter, descriptor.id, vst3.flags, parameter->getParameterIndex() == programParameter);
        table.push_back(descriptor);
        parameters.push_back(parameter);
        enabled.push_back(descriptor.automatable && offered < enabledCount);
        if (descriptor.automatable)
            ++offered;
    }
}
} // namespace ovra::hosted
