#include "hosting/GuardedCreation.h"

#include "hosting/CreationTrials.h"

#include <pluginterfaces/vst/ivstcomponent.h>

namespace ovra::hosted
{
namespace
{
// One more reference to a VST3 instance's component for as long as it lives: released after the
// instance, it is the component's last. The framework keeps the plug-in's library loaded until
// shutdown, so the release still finds its code.
class ComponentReference
{
public:
    explicit ComponentReference(juce::AudioPluginInstance& instance)
    {
        struct Finder : juce::ExtensionsVisitor
        {
            void visitVST3Client(const VST3Client& client) override
            {
                component = client.getIComponentPtr();
            }
            Steinberg::FUnknown* component = nullptr;
        } finder;
        instance.getExtensions(finder);
        mComponent = finder.component;
        if (mComponent != nullptr)
            mComponent->addRef();
    }
    ~ComponentReference()
    {
        if (mComponent == nullptr)
            return;
        try
        {
            mComponent->release();
        }
        catch (...)
        {
        }
    }
    ComponentReference(const ComponentReference&) = delete;
    ComponentReference& operator=(const ComponentReference&) = delete;

private:
    Steinberg::FUnknown* mComponent = nullptr;
};
} // namespace

void letGoOfInstance(std::unique_ptr<juce::AudioPluginInstance>& instance, bool prepared,
                     juce::AudioProcessorListener* listener)
{
    if (instance == nullptr)
        return;
    if (listener != nullptr)
        instance->removeListener(listener);
    try
    {
        if (prepared)
            instance->releaseResources();
        const ComponentReference component(*instance);
        instance.reset();
    }
    catch (...)
    {
        (void) instance.release(); // a plug-in that throws while going away is left alone
    }
}

void abandonInstance(std::unique_ptr<juce::AudioPluginInstance>& instance, juce::AudioProcessorListener* listener)
{
    // The plug-in threw: it is not used again. Destroying it releases what it holds (its module
    // keeps threads of its own while an instance lives); a plug-in that throws even then is
    // left alone. It is not asked to release its resources first: it already failed once.
    letGoOfInstance(instance, false, listener);
}

juce::String describeException(std::exception_ptr error)
{
    try
    {
        if (error)
            std::rethrow_exception(error);
    }
    catch (const std::exception& e)
    {
        return juce::String("the plugin threw: ") + e.what();
    }
    catch (...)
    {
    }
    return "the plugin threw";
}

void createInstanceAsyncGuarded(const HostContext& context, const juce::PluginDescription& description,
                                double sampleRate, int blockSize, bool instrument,
                                const juce::MemoryBlock& state, std::shared_ptr<std::atomic<bool>> alive,
                                CreationCallback callback)
{
    auto* formats = context.formatManager;
    auto createNow = [formats, description, sampleRate, blockSize, alive, callback]
    {
        if (alive == nullptr || !alive->load() || !callback)
            return;
        juce::String error;
        std::unique_ptr<juce::AudioPluginInstance> instance;
        if (formats == nullptr)
        {
            error = "no plugin formats";
        }
        else
        {
            try
            {
                instance = formats->createPluginInstance(description, sampleRate, blockSize, error);
            }
            catch (...)
            {
                instance.reset();
                error = describeException(std::current_exception());
            }
        }
        if (!alive->load())
            return letGoOfInstance(instance, false, nullptr); // its owner is gone
        callback(std::move(instance), error);
    };

    if (context.trials == nullptr)
    {
        juce::MessageManager::callAsync(createNow);
        return;
    }
    context.trials->runBeforeCreation(description, instrument, state, sampleRate, blockSize, alive,
                                      [createNow, alive, callback](bool ok, const juce::String& error)
                                      {
                                          if (ok)
                                              createNow();
                                          else if (alive->load() && callback)
                                              callback(nullptr, error);
                                      });
}
} // namespace ovra::hosted
