#pragma once

#include "controls/AssignTargetsRegistration.h"
#include "ui/assign/AssignableHotspots.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <utility>
#include <vector>

namespace ovra::ui
{
// The assignable targets of a view that draws its own controls and offers its actions while
// it shows: its hotspots, added once on first need, and the trigger descriptors it registers
// with the control registry. Joining the assign controller or the registry while the view is
// visible registers at once; otherwise the view calls refresh() when it opens and
// unregister() when it closes. Message thread only.
class ViewAssignTargets
{
public:
    ViewAssignTargets(juce::Component& view, std::function<void(AssignableHotspots&)> addAreas,
                      std::function<std::vector<ControlDescriptor>()> descriptors)
        : mView(view)
        , mAddAreas(std::move(addAreas))
        , mDescriptors(std::move(descriptors))
    {
    }

    // Joins the assign controller (null detaches); every refresh it causes repaints the view.
    void setController(MidiAssignController* controller)
    {
        buildHotspots();
        mHotspots.attach(controller, [this] { mView.repaint(); });
        if (mView.isVisible())
            refresh();
    }

    void setRegistry(ControlRegistry* registry)
    {
        mRegistry = registry;
        if (mView.isVisible())
            refresh();
    }

    // With a registry: registers the view's descriptors anew and refreshes the badges.
    void refresh()
    {
        if (mRegistry == nullptr)
            return;
        buildHotspots();
        mRegistration.reset(*mRegistry, mDescriptors());
        mHotspots.refreshLabels();
    }

    void buildHotspots()
    {
        if (mHotspotsBuilt)
            return;
        mHotspotsBuilt = true;
        mAddAreas(mHotspots);
    }

    void unregister() { mRegistration.clear(); }
    void detach() { mHotspots.attach(nullptr, {}); }

    AssignableHotspots& hotspots() noexcept { return mHotspots; }
    const AssignableHotspots& hotspots() const noexcept { return mHotspots; }
    const assignTargets::Registration& registration() const noexcept { return mRegistration; }

private:
    juce::Component& mView;
    std::function<void(AssignableHotspots&)> mAddAreas;
    std::function<std::vector<ControlDescriptor>()> mDescriptors;
    ControlRegistry* mRegistry = nullptr;
    AssignableHotspots mHotspots;
    assignTargets::Registration mRegistration;
    bool mHotspotsBuilt = false;
};
} // namespace ovra::ui
