/*
 * Keeps the installed accessor in a function-local static and calls it afresh on every request, so
 * no manager pointer is cached and an empty accessor yields null.
 */
#include "ui/settings/StandaloneAudioDevices.h"

namespace ovra::ui
{
namespace
{
std::function<juce::AudioDeviceManager*()>& deviceManagerAccessor()
{
    static std::function<juce::AudioDeviceManager*()> accessor;
    return accessor;
}
} // namespace

void setStandaloneDeviceManagerAccessor(std::function<juce::AudioDeviceManager*()> accessor)
{
    deviceManagerAccessor() = std::move(accessor);
}

juce::AudioDeviceManager* standaloneDeviceManager()
{
    const auto& accessor = deviceManagerAccessor();
    return accessor ? accessor() : nullptr;
}
} // namespace ovra::ui
