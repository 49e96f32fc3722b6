#pragma once

#include "engine/PadPressRule.h"
#include "processor/ActivityWake.h"
#include "ui/face/PadRepeatState.h"
#include "ui/kit/FrameClock.h"
#include "ui/kit/StaticLayer.h"
#include "ui/mainview/FaceBottomComponent.h"
#include "ui/mainview/FacePadPressModes.h"
#include "ui/mainview/FaceServices.h"
#include "ui/mainview/FaceTopComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace ovra::ui::mainview
{
// The whole drawn machine: the upper and lower faces one above the other on the metal plate.
// It is where the two faces meet: it holds the pad press rule over the face's modes (assign
// mode, live erase, the panel's prompts and mute and solo pick, note repeat), which the lower
// face's pads and the engine's presses both go to, mirrors the performance section's mode lamps
// on the lower face, and every 16 ms lets the face take pad hits that arrive from MIDI while a
// face gesture needs them (at rest in the standalone program that tick sleeps until the
// machine's wake is raised, and runs while a gesture could need the hits). While it or a
// component above it is hidden (a full-window view covers the machine) the faces' lamps and song
// follow stop, and catch up at once when it shows again. Message thread only.
class FaceplateComponent : public juce::Component, private FrameTimer, private juce::ComponentListener
{
public:
    static constexpr int padHitTickMs = 16;

    explicit FaceplateComponent(const FaceServices& services);
    ~FaceplateComponent() override;

    void setLabelScale(bool large);
    void setPortraitLayout(bool portrait);

    // Paints the plate; true when it drew. Installed by the main view, with the key of what
    // shapes the plate it paints (the plate's picture is made again when the key changes).
    std::function<bool(juce::Graphics&, juce::Rectangle<int>)> backgroundPainter;
    std::function<std::uint64_t()> backgroundKey;
    // Paint nothing at all (while the owner snapshots the machine).
    bool suppressBackground = false;

    // Whether a face gesture needs the pad hits that arrive from MIDI now.
    bool faceTakesPadHits();
    // One tick of the pad-hit timer.
    void takePadHits();

    bool largeLabels = false;
    bool portrait = false;

    FaceTopComponent& top() noexcept { return *mTop; }
    FaceBottomComponent& bottom() noexcept { return *mBottom; }
    ovra::ui::PadRepeatState& padRepeat() noexcept { return *mPadRepeat; }
    ovra::PadPressRule& pressRule() noexcept { return *mPressRule; }

    // Whether it and every component above it are visible (the faces follow the machine).
    bool facesShown() const noexcept { return mFacesShown; }

    void paint(juce::Graphics& g) override;
    void resized() override;
    // The plate's layer under the faces (for tests and benchmarks).
    const ovra::ui::StaticLayer& plateLayer() const noexcept { return mPlateLayer; }
    // How often the stock plate's rows were filled straight away (for tests and benchmarks).
    int plateRowFills() const noexcept { return mPlateRowFills; }

private:
    void timerCallback() override;
    void installHooks();
    void parentHierarchyChanged() override;
    void visibilityChanged() override;
    void componentVisibilityChanged(juce::Component& component) override;
    void componentBeingDeleted(juce::Component& component) override;
    // Listens to the visibility of every component above it, and follows whether it shows.
    void watchAncestors();
    void unwatchAncestors();
    void followShown();

    FaceServices mServices;

    std::unique_ptr<ovra::ui::PadRepeatState> mPadRepeat;
    std::unique_ptr<FaceTopComponent> mTop;
    std::unique_ptr<FaceBottomComponent> mBottom;
    std::unique_ptr<FacePadPressModes> mPressModes;
    std::unique_ptr<ovra::PadPressRule> mPressRule;
    ovra::ActivityTick mPadHitTick{static_cast<FrameTimer&>(*this), padHitTickMs, 1000.0};
    // The textured plate under the two faces, made once per size and scale.
    ovra::ui::StaticLayer mPlateLayer;
    int mPlateRowFills = 0;
    std::vector<juce::Component::SafePointer<juce::Component>> mWatchedAncestors;
    bool mFacesShown = true;
};
} // namespace ovra::ui::mainview
