#include "hosting/GuardedCreation.h"

#include "hosting/CreationTrials.h"

namespace ovra::hosted
{
void abandonInstance(std::unique_ptr<juce::AudioPluginInstance>& instance, juce::AudioProcessorListener* listener)
{
    if (instance == nullptr)
        return;
    instance->removeListener(listener);
    // The plug-in threw: it is not used again. Destroying it releases what it holds (its module
    // keeps threads of its own while an instance lives); a plug-in that throws even then is
    // left alone.
    try
    {
        instance.reset();
    }
    catch (...)
    {
        (void) instance.release();
    }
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
            return; // the instance goes with the pointer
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
