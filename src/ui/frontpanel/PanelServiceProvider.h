#pragma once

namespace ovra::ui
{
// An object that answers some of the panel's service interfaces and attaches itself to the
// panel's links; the panel keeps it alive (MasterControlComponent::adoptServiceProvider).
class PanelServiceProvider
{
public:
    virtual ~PanelServiceProvider() = default;
};
} // namespace ovra::ui
