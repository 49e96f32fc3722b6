#pragma once

#include "controls/ControlRegistry.h"

#include <functional>
#include <utility>

namespace ovra::test
{
// A stable control target for the tests: continuous 0..1 unless the caller changes the kind
// or range afterwards.
inline ControlDescriptor testTarget(const juce::String& scope, const juce::String& id,
                                    const juce::String& label, std::function<float()> getter,
                                    std::function<void(float)> setter,
                                    ControlKind kind = ControlKind::continuous)
{
    ControlDescriptor descriptor;
    descriptor.address = ControlAddress::stable(scope, id);
    descriptor.label = label;
    descriptor.kind = kind;
    descriptor.getter = std::move(getter);
    descriptor.setter = std::move(setter);
    return descriptor;
}

// A target that keeps its value in a float the test owns.
inline ControlDescriptor testTargetOn(float& value, const juce::String& scope, const juce::String& id,
                                      const juce::String& label = {},
                                      ControlKind kind = ControlKind::continuous)
{
    return testTarget(
        scope, id, label.isEmpty() ? id : label, [&value] { return value; }, [&value](float v) { value = v; },
        kind);
}
} // namespace ovra::test
