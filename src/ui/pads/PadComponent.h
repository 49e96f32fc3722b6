#pragma once

#include "controls/assign/MidiAssignController.h"
#include "ui/kit/ButtonComponent.h"
#include "ui/kit/FaceAssignState.h"
#include "ui/kit/ScaledImageCache.h"
#include "ui/kit/ShadowCache.h"
#include "ui/kit/StaticLayer.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace ovra
{
class IPadManager;
class ISampleLoader;
class PadParameters;
} // namespace ovra

namespace ovra::ui
{
class ISampleLoadUI;
} // namespace ovra::ui

namespace ovra::ui
{
// One pad of the machine face on screen: position 0..7 of a bank 0..3 (absolute pad
// bank x 8 + position). It shows the name of what it holds in up to three lines and its state:
// held or playing (sunk, no shadow), muted, loading (a turning arc), hosting an instrument
// ("INST"), a drag over it, a highlight or reject flash, the computer key that plays it and,
// in MIDI-assign mode, the assign badge. It turns pointer, touch and drop gestures into calls
// of the functions its grid installs; it never plays the engine itself. Message thread only.
class PadComponent : public juce::Component,
                     public juce::ValueTree::Listener,
                     public juce::FileDragAndDropTarget,
                     public juce::DragAndDropTarget,
                     public juce::Timer,
                     public ovra::MidiAssignController::Listener
{
public:
    // One-shot delays: the long press, the end of a flash, deferred drops.
    using LongPressTimer = ButtonComponent::LongPressTimer;

    static constexpr int longPressMs = 500;
    static constexpr int longPressSlopPixels = 10;
    static constexpr int dragStartPixels = 6;
    static constexpr int touchDragHoldMs = 200;
    static constexpr int dragImageSize = 72;
    static constexpr int dropDelayMs = 60;
    static constexpr int rejectFlashMs = 280;
    static constexpr int spinnerIntervalMs = 33;
    static constexpr float labelFontHeight = 14.4f;

    PadComponent(ovra::PadParameters& parameters, int position, int bank, ovra::ISampleLoader* sampleLoader,
                 ovra::IPadManager* padManager);
    ~PadComponent() override;

    std::function<void(int position, float velocity)> onPress;
    std::function<void(int position)> onRelease;
    std::function<void(int absolutePad)> onContextMenuRequest;
    std::function<void()> onLabelsChanged;
    std::function<bool()> mLongPressSuppressed;
    std::function<bool(int absolutePad, juce::String pluginId)> mHostedEffectDropHandler;
    std::function<bool(int absolutePad, juce::String pluginId)> mHostedInstrumentDropHandler;
    std::function<bool(int absolutePad, std::vector<int64_t> sampleIds)> mLibrarySamplesDropHandler;
    std::function<void(int fromPad, int toPad)> mPadTransferHandler;

    ovra::ui::ISampleLoadUI* mSampleLoadUi = nullptr;
    // Written by the grid, which then repaints the pad.
    bool mMuted = false;
    // The key that plays the pad (placement 1: small, bottom right); shown while hovered.
    ButtonComponent::KeyHint mKeyHint;

    // Rebinds to another pad of the same position (a bank change, a rebuild of the pads).
    void setPadParameters(ovra::PadParameters& parameters, int bank);
    // Lets go of the pad tree before the pads are rebuilt; nothing is repainted.
    void detachPadParameters();
    void setMidiAssignController(ovra::MidiAssignController* controller);

    void refreshLabel();
    void setPressed(bool pressed);
    void setActiveLit(bool lit);
    void flashHighlight(int durationMs);
    void flashReject(int durationMs);

    int getPosition() const noexcept { return mPosition; }
    int getBank() const noexcept { return mBank; }
    int absolutePad() const noexcept { return mBank * 8 + mPosition; }
    bool isPressed() const noexcept { return mPressed; }
    bool isActiveLit() const noexcept { return mLit; }
    bool isLoading() const noexcept { return mLoading; }
    bool isDragHovering() const noexcept { return mDragHover; }
    bool isHighlightOn() const noexcept { return mHighlightOn; }
    bool isRejectOn() const noexcept { return mRejectOn; }
    bool hasInstrument() const noexcept { return mHasInstrument; }
    const juce::String& label() const noexcept { return mLabel; }
    const juce::StringArray& labelLines() const noexcept { return mLabelLines; }
    const ovra::ui::FaceAssignState& assignState() const noexcept { return mAssign; }
    bool isAssignMode() const noexcept { return mAssign.isAssignMode(); }
    ovra::PadParameters* padParameters() const noexcept { return mParameters; }
    // The label text for the current pad and width (what refreshLabel stores).
    juce::String formatLabel() const;
    // The 72 x 72 image a drag of this pad carries.
    juce::Image makeDragImage() const;

    // Makes the shadow the next paint casts ready, with its render handed on to `pending`, when
    // the pad is not sunk and its shadow is stale (g may be the context of the pad's parent).
    void prepareShadow(const juce::Graphics& g, std::vector<ovra::ui::PendingLayerRender>& pending);

    // juce::Component
    void paint(juce::Graphics& g) override;
    void resized() override;
    void mouseEnter(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;

    // juce::FileDragAndDropTarget
    bool isInterestedInFileDrag(const juce::StringArray& files) override;
    void fileDragEnter(const juce::StringArray& files, int x, int y) override;
    void fileDragExit(const juce::StringArray& files) override;
    void filesDropped(const juce::StringArray& files, int x, int y) override;

    // juce::DragAndDropTarget
    bool isInterestedInDragSource(const SourceDetails& details) override;
    void itemDragEnter(const SourceDetails& details) override;
    void itemDragExit(const SourceDetails& details) override;
    void itemDropped(const SourceDetails& details) override;

    // ovra::MidiAssignController::Listener
    void assignStateChanged() override;
    void assignStatus(const juce::String& text, bool ok) override;

    // juce::ValueTree::Listener
    void valueTreePropertyChanged(juce::ValueTree& tree, const juce::Identifier& property) override;
    void valueTreeChildAdded(juce::ValueTree& parent, juce::ValueTree& child) override;
    void valueTreeChildRemoved(juce::ValueTree& parent, juce::ValueTree& child, int index) override;
    void valueTreeChildOrderChanged(juce::ValueTree&, int, int) override {}
    void valueTreeParentChanged(juce::ValueTree&) override {}

    // juce::Timer: the loading spinner.
    void timerCallback() override;

protected:
    // Whether an event comes from a finger (long presses and the drag hold time apply to
    // touches only; hints show only for the mouse).
    virtual bool isTouchInput(const juce::MouseEvent& e) const { return e.source.isTouch(); }

private:
    void listenTo(const juce::ValueTree& tree);
    void longPressFired();
    void repaintShadowArea();
    // Shows a flash until a new one-shot timer ends it (a running one is replaced).
    void startFlash(bool& flag, std::unique_ptr<LongPressTimer>& timer, int durationMs);
    void refreshAssignBadge();
    void recomputeControlAddress();
    void setDragHover(bool hover);
    bool isMultiModeSource() const;
    void paintShadow(juce::Graphics& g);
    void paintFace(juce::Graphics& g, juce::Rectangle<float> bounds);
    void paintLabel(juce::Graphics& g);
    void paintInstrumentBadge(juce::Graphics& g);
    void paintSunkVeil(juce::Graphics& g);
    void paintLabelAndBadge(juce::Graphics& g);
    void deferDrop(std::unique_ptr<LongPressTimer>& slot, std::function<bool()> deliver);
    bool contextClickInAssignMode();
    bool pressInAssignMode(bool touch);

    ovra::PadParameters* mParameters = nullptr;
    // The pad tree listened to (a copy of the parameters' tree, invalid while detached).
    juce::ValueTree mTree;
    const int mPosition;
    int mBank;
    bool mPressed = false;
    bool mAssignPicked = false;
    bool mLit = false;
    ovra::ui::ShadowCache mShadowCache;
    ovra::ui::ScaledImageCache mFaceImageCache;
    // The face of the raised [0] and the sunk [1] pad, with the texture they were made of.
    std::array<ovra::ui::StaticLayer, 2> mFaceLayers;
    juce::Image mFaceLayerTexture;
    juce::String mLabel;
    juce::StringArray mLabelLines;
    bool mHasInstrument = false;
    ovra::ISampleLoader* mSampleLoader = nullptr;
    ovra::IPadManager* mPadManager = nullptr;
    bool mDragHover = false;
    bool mDragStarted = false;
    bool mDragSuppressed = false;
    ovra::ui::FaceAssignState mAssign;
    bool mLoading = false;
    float mSpinnerAngle = 0.0f;
    std::unique_ptr<LongPressTimer> mLongPressTimer;
    bool mLongPressArmed = false;
    bool mHighlightOn = false;
    std::unique_ptr<LongPressTimer> mHighlightTimer;
    bool mRejectOn = false;
    std::unique_ptr<LongPressTimer> mRejectTimer;
    std::unique_ptr<LongPressTimer> mEffectDropTimer;
    std::unique_ptr<LongPressTimer> mSampleDropTimer;
    std::unique_ptr<LongPressTimer> mInstrumentDropTimer;

    JUCE_DECLARE_WEAK_REFERENCEABLE(PadComponent)
    JUCE_DECLARE_NON_COPYABLE(PadComponent)
};
} // namespace ovra::ui
