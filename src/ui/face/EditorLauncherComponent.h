#pragma once

#include "controls/AssignTargetsRegistration.h"
#include "controls/assign/MidiAssignController.h"
#include "ui/assign/AssignableHotspots.h"
#include "ui/kit/HelpTargetProvider.h"
#include "ui/kit/ScaledImageCache.h"
#include "ui/kit/StaticLayer.h"
#include "ui/kit/ViewIds.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace ovra::ui
{
// The launcher of the editor views beside the drawn machine: ten entries, shown either as a
// tall side bar drawn from one picture (with a light on the hovered or active button and
// optional labels) or as a compact strip of outlined cells. Every entry is also a MIDI-assignable
// control, a help target and a keyboard- and screen-reader-reachable button.
class EditorLauncherComponent : public juce::Component, public HelpTargetProvider, private juce::Timer
{
public:
    using ViewId = ovra::ui::ViewId;
    static constexpr int entryCount = ovra::ui::viewCount;
    static constexpr int artWidth = 770;
    static constexpr int artHeight = 3436;

    // The keyboard-focus and accessibility counterpart of an entry.
    class AccessProxy : public juce::Button
    {
    public:
        AccessProxy(EditorLauncherComponent& owner, ViewId entry);
        void paintButton(juce::Graphics& g, bool highlighted, bool down) override;
        void clicked() override;
        std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    private:
        EditorLauncherComponent& mOwner;
        ViewId mEntry;
    };

    EditorLauncherComponent();
    ~EditorLauncherComponent() override;

    std::function<void(ViewId)> onEditorChosen;

    // 0 side bar picture, 1 compact strip.
    void setLayoutMode(int mode);
    void setShowLabels(bool show);
    void setEditorShown(ViewId editor, bool shown);
    void refreshSidebarArt();
    void setEditorActive(ViewId editor, bool active);
    // A disabled entry is drawn veiled and answers no click, key, screen reader or MIDI control
    // (its editor does not exist yet); every entry starts enabled.
    void setEditorEnabled(ViewId editor, bool enabled);
    bool isEditorShown(ViewId editor) const noexcept { return mShown[slotOf(editor)]; }
    bool isEditorEnabled(ViewId editor) const noexcept { return mEnabled[slotOf(editor)]; }
    bool isEditorActive(ViewId editor) const noexcept { return mActive[slotOf(editor)]; }
    void setControlRegistry(ControlRegistry* registry);
    void setMidiAssignController(MidiAssignController* controller);
    std::vector<ControlDescriptor> buildAssignDescriptors();

    HelpTarget helpTargetAt(juce::Point<int> point) const override;

    static juce::String labelOf(ViewId editor);
    static juce::String helpIdOf(ViewId editor);
    static juce::String assignIdOf(ViewId editor);

    juce::Rectangle<int> cellRect(ViewId editor) const;
    juce::Rectangle<int> labelBand(ViewId editor) const;
    AccessProxy& proxy(ViewId editor) noexcept;
    float hoverLevel(ViewId editor) const;
    int hoveredEntry() const noexcept { return mHovered; }
    // The entry under a point; -1 for none.
    int entryAt(juce::Point<int> point) const;
    const juce::Image& sidebarPicture() const noexcept { return mSidebar; }

    void mouseMove(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void mouseDown(const juce::MouseEvent& e) override;
    juce::MouseCursor getMouseCursor() override;
    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    void timerCallback() override;
    void choose(ViewId editor);
    // The entry (0 at the top) that shows a screen.
    static size_t slotOf(ViewId view) noexcept
    {
        return static_cast<size_t>(launcherEntryOf(view));
    }
    void buildAssignHotspots();
    void paintSidebar(juce::Graphics& g);
    void paintSidebarArt(juce::Graphics& g);
    void paintStrip(juce::Graphics& g);
    void refreshProxies();
    bool isChoosable(int entry) const noexcept;

    int mLayoutMode = 0;
    std::array<juce::Rectangle<int>, entryCount> mCells;
    std::array<juce::Rectangle<int>, entryCount> mLabelBands;
    bool mShowLabels = false;
    std::array<juce::Image, entryCount> mIcons;
    juce::Image mSidebar;
    // The side bar resampled to the component's size: the picture is 770 x 3436.
    ovra::ui::ScaledImageCache mSidebarCache;
    // The sidebar's art and labels, with the art they were made of.
    ovra::ui::StaticLayer mSidebarLayer;
    juce::Image mSidebarLayerArt;
    std::array<std::unique_ptr<AccessProxy>, entryCount> mProxies;
    juce::Image mLitButton;
    int mHovered = -1;
    std::array<float, entryCount> mHoverLevels{};
    std::array<bool, entryCount> mActive{};
    std::array<bool, entryCount> mShown{};
    std::array<bool, entryCount> mEnabled{};
    ControlRegistry* mRegistry = nullptr;
    assignTargets::Registration mRegistration;
    AssignableHotspots mHotspots;
    bool mHotspotsBuilt = false;
};
} // namespace ovra::ui
