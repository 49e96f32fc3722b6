#include "hosting/HostedParameterTable.h"

namespace ovra::hosted
{
void buildParameterTable(juce::AudioPluginInstance& instance, int enabledCount, EffectParamTable& table,
                         std::vector<juce::AudioProcessorParameter*>& parameters, std::vector<bool>& enabled)
{
    table.clear();
    parameters.clear();
    enabled.clear();
    const auto& all = instance.getParameters();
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
        descriptor.automatable = parameter->isAutomatable();
        table.push_back(descriptor);
        parameters.push_back(parameter);
        enabled.push_back(i < enabledCount);
    }
}
} // namespace ovra::hosted
