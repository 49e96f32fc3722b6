// What the stored-mix tests of the processor do to a desk as a musician does it: an effect
// added with its values set, ZamDelay added to a pad's chain through the known plug-ins.
#pragma once

#include "effectcontrol/EffectsController.h"
#include "effects/EffectType.h"
#include "hosting/PluginSettings.h"
#include "processor/PluginProcessor.h"
#include "support/PluginFixtures.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

namespace ovra::test
{
inline int64_t addEffectWithValues(EffectsController& effects, EffectChainTarget target, int index,
                                   EffectType type, std::initializer_list<std::pair<const char*, float>> values)
{
    const auto id = effects.addEffect(target, index, type, -1);
    EXPECT_NE(id, 0);
    for (const auto& [key, value] : values)
        effects.setParam(target, index, id, key, value);
    return id;
}

// False when the plug-in could not be added; it loads afterwards, as it does in the program.
inline bool addZamDelay(PluginProcessor& processor, int pad)
{
    const auto description = describeSafeFixture(juce::File("/usr/lib/vst3/ZamDelay.vst3"));
    processor.getPluginSettings().knownPlugins().addType(description);
    processor.getPluginSettings().save();
    return processor.getEffectsController().addHostedEffect(EffectChainTarget::Pad, pad, description, -1) != 0;
}
} // namespace ovra::test
