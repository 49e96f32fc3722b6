#pragma once

#include "controls/assign/MidiAssignController.h"
#include "ui/kit/FaceAssignState.h"
#include "ui/kit/PhysicalKey.h"
#include "ui/kit/RoundedDropShadow.h"
#include "ui/kit/ScaledImageCache.h"
#include "ui/kit/StaticLayer.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace ovra::ui
{
enum class ButtonType : int
{
    Standard = 0,
    Red = 1,
    Pad = 2,
};

// The push button of the drawn machine face: a photographic grey, red or pad picture that looks
// pressed while held, casts a soft shadow away from the face's light, shows the computer key
// that plays it while the pointer rests on it and takes part in MIDI assign mode. It reports a
// press, a release and (when the owner asks) a long press, can repeat the press while held, can
// be pressed in code and can flash to echo an action taken elsewhere.
class ButtonComponent : public juce::Component, public ovra::MidiAssignController::Listener
{
public:
    // The hint that shows which computer key plays a control.
    struct KeyHint
    {
        int placement = 0; // 0 centred and larger; otherwise bottom-right and smaller
        std::optional<PhysicalKey> key;
        juce::String text;
        bool visible = false;
    };

    class LongPressTimer : public juce::Timer
    {
    public:
        explicit LongPressTimer(std::function<void()> fn)
            : mFunction(std::move(fn))
        {
        }
        void timerCallback() override
        {
            stopTimer();
            if (mFunction)
                mFunction();
        }

    private:
        std::function<void()> mFunction;
    };

    class AutoRepeatTimer : public juce::Timer
    {
    public:
        explicit AutoRepeatTimer(std::function<void()> fn)
            : mFunction(std::move(fn))
        {
        }
        void timerCallback() override
        {
            if (mFunction)
                mFunction();
        }

    private:
        std::function<void()> mFunction;
    };

    static constexpr int longPressMs = 500;
    static constexpr int dragToleranceInPixels = 10;

    explicit ButtonComponent(ButtonType type);
    ~ButtonComponent() override;

    std::function<void()> onPress;
    std::function<void()> onRelease;
    std::function<void()> onLongPress;

    // Presses (true) or releases the button in code; a press with notify calls onPress, every
    // release calls onRelease.
    void setLit(bool lit, bool notify);
    bool isLit() const noexcept { return mLit; }
    // The pressed look for a while, without any callback; a second flash extends the first.
    void flashPressed(int durationMs);
    bool isFlashing() const noexcept { return mFlashing; }
    void setAutoRepeat(bool enabled, int initialDelayMs, int intervalMs);
    void beginAutoRepeat();
    void setAssignTarget(ovra::MidiAssignController* controller, ovra::ControlAddress address);
    void setIcon(const juce::Image& icon);
    void setUseTintedImages(bool use);

    ButtonType type() const noexcept { return mType; }
    const ovra::ui::FaceAssignState& assignState() const noexcept { return mAssign; }

    // Draws a visible hint into the area.
    static void drawLabel(const KeyHint& hint, juce::Graphics& g, juce::Rectangle<float> area);

    KeyHint keyHint;

    void paint(juce::Graphics& g) override;
    // Makes the face's layer ready as paint would draw it when a resize or a new scale made it
    // stale, handing its render on to `pending` (see StaticLayer::prepare): g draws `drawnBy`,
    // an ancestor, whose paint comes before this one's. Nothing when the layer is current, lies
    // outside g's clip, or shows the shrunk pressed look.
    void prepareFace(const juce::Graphics& g, const juce::Component& drawnBy,
                     std::vector<ovra::ui::PendingLayerRender>& pending);
    // The layer of the released or the pressed look (for tests).
    const ovra::ui::StaticLayer& faceLayer(bool pressed) const noexcept
    {
        return mFaceLayers[pressed ? 1 : 0];
    }
    void resized() override;
    void mouseEnter(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void visibilityChanged() override;

    void assignStateChanged() override;
    void assignStatus(const juce::String& text, bool ok) override;

protected:
    // Whether an event comes from a finger rather than a mouse (long presses are timed only for
    // touches; hints show only for the mouse).
    virtual bool isTouchInput(const juce::MouseEvent& e) const { return e.source.isTouch(); }

private:
    void repaintWithShadowMargin();
    void longPressTimerFired();
    void repeatTimerFired();
    void endFlash();
    void stopRepeat();
    juce::Image chooseImage(bool pressed) const;
    bool hasPressedImage() const;
    // What paint shows: the face's area and picture, whether it looks pressed and whether that
    // look is the shrunk overlay (the pressed look without a picture of its own).
    struct FaceState
    {
        juce::Image image;
        juce::Rectangle<float> area;
        bool pressed = false;
        bool overlay = false;
    };
    FaceState faceState() const;
    // How a look's layer is made: its shadow, the layer's area and its content key.
    enum class FaceShadow
    {
        none,
        ofImage,
        rounded
    };
    struct FacePlan
    {
        FaceShadow shadow = FaceShadow::none;
        juce::Point<int> offset;
        int margin = 0;
        ovra::ui::RoundedShadowGeometry rounded;
        std::uint64_t key = 0;
        juce::Rectangle<int> layerArea;
        // The corner of the dark rim round a grey key or a pad (0: none; the red keys stand out
        // from the plate by their colour).
        float rimCorner = 0.0f;
    };
    FacePlan planFace(const juce::Image& image, juce::Rectangle<float> area, bool pressed) const;
    static juce::Image shadowPictureFor(const FacePlan& plan, const juce::Image& image);
    // Draws the look into its layer from what it reads (the shadow, the picture's copy), nothing
    // else: it may run off the message thread.
    static void renderFace(juce::Graphics& face, const FacePlan& plan, const juce::Image& image,
                           const juce::Image& shadow, const juce::Image& scaled, juce::Rectangle<float> area);
    // overlayShown: the pressed look without a picture of its own, painted shrunk.
    void paintFace(juce::Graphics& g, const juce::Image& image, juce::Rectangle<float> area, bool pressed,
                   bool overlayShown);
    void paintIcon(juce::Graphics& g, juce::Rectangle<float> area, bool overlayShown);

    std::unique_ptr<AutoRepeatTimer> mRepeatTimer;
    bool mAutoRepeat = false;
    bool mRepeating = false;
    int mRepeatDelayMs = 400;
    int mRepeatIntervalMs = 60;
    std::unique_ptr<LongPressTimer> mLongPressTimer;
    bool mLongPressPending = false;
    bool mLongPressFired = false;
    ButtonType mType;
    bool mUseTintedImages = true;
    bool mLit = false;
    bool mFlashing = false;
    std::unique_ptr<LongPressTimer> mFlashTimer;
    juce::Image mIcon;
    juce::Rectangle<float> mFaceBounds;
    // The shadow and picture of the released [0] and the pressed [1] look, with the pictures
    // they were made of.
    std::array<ovra::ui::StaticLayer, 2> mFaceLayers;
    std::array<juce::Image, 2> mLayerPictures;
    ovra::ui::ScaledImageCache mImageCache;
    // The icon as drawn at its size and place on the device's pixels.
    ovra::ui::StaticLayer mIconLayer;
    ovra::ui::FaceAssignState mAssign;
};

// Makes ready, as ButtonComponent::prepareFace does, the faces of the visible buttons among the
// root's visible descendants (g draws the root): their renders then run side by side
// (renderLayersTogether) before the buttons paint, which only copy them.
void prepareButtonFaces(const juce::Graphics& g, const juce::Component& root,
                        std::vector<ovra::ui::PendingLayerRender>& pending);
// How many faces prepareButtonFaces has handed on to be rendered (for tests and benchmarks).
int preparedButtonFaces() noexcept;

// While one lives, prepareButtonFaces makes none ready: every button renders its face in its own
// paint (for tests that compare the two).
class ScopedButtonFacesRenderedInPaint
{
public:
    ScopedButtonFacesRenderedInPaint() noexcept;
    ~ScopedButtonFacesRenderedInPaint();
    ScopedButtonFacesRenderedInPaint(const ScopedButtonFacesRenderedInPaint&) = delete;
    ScopedButtonFacesRenderedInPaint& operator=(const ScopedButtonFacesRenderedInPaint&) = delete;
};
} // namespace ovra::ui
