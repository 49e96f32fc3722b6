/*
 * Draws a push button from cached layers and turns mouse, touch, timer and in-code input into
 * press, release and long-press calls. Input changes mLit or mFlashing and asks for a repaint;
 * paint reads both back through faceState, which picks the picture, and planFace, which works out
 * the shadow and the layer's key. prepareFace takes the same two steps ahead of the paint, so
 * paintFace can find its layer current. The long-press and repeat handlers check mLit again before
 * they act, since the button may have been released since the timer was started.
 */
#include "ui/kit/ButtonComponent.h"

#include "ui/kit/KeyRim.h"

#include "ui/kit/AssignBadge.h"
#include "ui/kit/DirectBlit.h"
#include "ui/kit/KeyHintText.h"
#include "ui/kit/MachineAssets.h"
#include "ui/kit/PictureShadow.h"
#include "ui/kit/RepaintAround.h"
#include "ui/kit/RoundedDropShadow.h"
#include "ui/kit/ShadowDirection.h"
#include "ui/kit/ShortcutHints.h"

#include <atomic>
#include <cstdint>

namespace ovra::ui
{
namespace
{
// The colour serves just when no picture can be had; the corner shapes that plain fill and also
// the rim drawn round a picture.
struct ButtonLook
{
    ovra::ui::MachineAssets::TintKind tint;
    juce::Colour colour;
    float corner;
};

// Standard leaves the switch and shares the last return with a value outside the enum.
ButtonLook lookOf(ButtonType type)
{
    switch (type)
    {
        case ButtonType::Red:
            return {ovra::ui::MachineAssets::TintKind::RedButton, juce::Colour(0xFFAA3333), 4.0f};
        case ButtonType::Pad:
            return {ovra::ui::MachineAssets::TintKind::Pad, juce::Colour(0xFF333333), 8.0f};
        case ButtonType::Standard:
            break;
    }
    return {ovra::ui::MachineAssets::TintKind::Button, juce::Colour(0xFF555555), 4.0f};
}

bool isPopupClick(const juce::MouseEvent& e)
{
    return ovra::ui::FaceAssignState::isSecondaryClick(e);
}

// A layer key with a drawn area's place and size mixed in.
std::uint64_t mixAreaKey(std::uint64_t key, juce::Rectangle<float> area)
{
    using ovra::ui::layerKeyBits;
    // Two floats' bits fill one 64-bit word, x in the low half and y in the high half, so swapping
    // x and y gives a different word to mix in.
    key = ovra::ui::mixLayerKey(key, layerKeyBits(area.getX()) | (layerKeyBits(area.getY()) << 32));
    return ovra::ui::mixLayerKey(key, layerKeyBits(area.getWidth()) | (layerKeyBits(area.getHeight()) << 32));
}

// A count, not a flag, so scopes can nest: with two alive it is 2, and the end of one still leaves
// preparing off.
std::atomic<int> facesRenderedInPaintScopes{0};
std::atomic<int> facesPrepared{0};

bool isPlainAscii(const juce::String& text)
{
    for (auto p = text.getCharPointer(); !p.isEmpty();)
        if (p.getAndAdvance() >= 0x7F)
            return false;
    return true;
}
} // namespace

ButtonComponent::ButtonComponent(ButtonType type)
    : mType(type)
{
    // The shadow reaches past the button's bounds, so painting is not clipped to them. For the
    // same reason a change of look must go through repaintWithShadowMargin, as a plain repaint
    // would leave the old shadow around the button.
    setMouseCursor(juce::MouseCursor::PointingHandCursor);
    // Made here and kept for the button's life, so the other methods use it without a null check;
    // the repeat and flash timers are made on first use and need one.
    mLongPressTimer = std::make_unique<LongPressTimer>([this] { longPressTimerFired(); });
    setPaintingIsUnclipped(true);
}

ButtonComponent::~ButtonComponent()
{
    // The timers' functions hold this button's address, so they are stopped before its members go.
    mAssign.detach(*this);
    mLongPressTimer->stopTimer();
    if (mRepeatTimer)
        mRepeatTimer->stopTimer();
    if (mFlashTimer)
        mFlashTimer->stopTimer();
}

void ButtonComponent::repaintWithShadowMargin()
{
    // The margin follows the longer side: a button of 100 by 40 repaints 35 pixels around itself.
    ovra::ui::repaintAround(*this, juce::roundToInt(0.35 * juce::jmax(getWidth(), getHeight())));
}

juce::Image ButtonComponent::chooseImage(bool pressed) const
{
    const auto look = lookOf(mType);
    // A tinted picture that cannot be had is no error: the plain picture below takes its place.
    if (mUseTintedImages)
    {
        auto tinted = ovra::ui::MachineAssets::tintedImage(look.tint, pressed);
        if (tinted.isValid())
            return tinted;
    }
    switch (mType)
    {
        case ButtonType::Pad:
            return ovra::ui::MachineAssets::image(ovra::ui::MachineImage::pad_jpg);
        case ButtonType::Red:
            return ovra::ui::MachineAssets::image(pressed ? ovra::ui::MachineImage::buttonredpressednew_png
                                                      : ovra::ui::MachineImage::buttonrednew_png);
        case ButtonType::Standard:
            break;
    }
    return ovra::ui::MachineAssets::image(pressed ? ovra::ui::MachineImage::buttonpressednew_png
                                              : ovra::ui::MachineImage::buttonnew_png);
}

// A pad has one picture for both looks, so chooseImage(true) being valid says nothing about a
// pressed look; pads are ruled out first and take the shrunk overlay.
bool ButtonComponent::hasPressedImage() const
{
    return mType != ButtonType::Pad && chooseImage(true).isValid();
}

// Both paint and prepareFace start from this, so they agree on the picture and the place; a
// difference would change the key and make the prepared layer useless.
ButtonComponent::FaceState ButtonComponent::faceState() const
{
    FaceState state;
    // Until resized has given the face a size, the component's own bounds stand in.
    state.area = mFaceBounds.getWidth() > 0.0f && mFaceBounds.getHeight() > 0.0f ? mFaceBounds
                                                                                 : getLocalBounds().toFloat();
    // Held and flashing look the same, so a flash that ends during a hold leaves the button
    // looking pressed.
    state.pressed = mLit || mFlashing;
    if (mType == ButtonType::Pad)
        state.image = chooseImage(false);
    else
    {
        const auto pressedImage = chooseImage(true);
        state.image = state.pressed && pressedImage.isValid() ? pressedImage : chooseImage(false);
    }
    state.overlay = state.pressed && !hasPressedImage();
    return state;
}

void ButtonComponent::paint(juce::Graphics& g)
{
    // The names bind by position, so they must follow the order of FaceState's fields.
    const auto [image, area, pressed, overlay] = faceState();
    const auto look = lookOf(mType);
    // Shrinks about the centre: a face 100 wide draws in by 1.5 on each side. The transform stays
    // on g for the rest of this paint, so the icon and the hint or badge shrink with the face.
    if (overlay)
        g.addTransform(juce::AffineTransform::scale(0.97f, 0.97f, area.getCentreX(), area.getCentreY()));

    if (!image.isValid())
    {
        g.setColour(look.colour);
        g.fillRoundedRectangle(area, look.corner);
    }
    else
        paintFace(g, image, area, pressed, overlay);
    // Darkens the face a little, inset by 2 on each side; jmax keeps a face narrower than 4 from
    // giving a negative size.
    if (overlay)
    {
        g.setColour(juce::Colour(0x30000000));
        g.fillRoundedRectangle(area.getX() + 2.0f, area.getY() + 2.0f,
                               juce::jmax(area.getWidth() - 4.0f, 0.0f),
                               juce::jmax(area.getHeight() - 4.0f, 0.0f), 3.0f);
    }
    if (mIcon.isValid())
        paintIcon(g, area, overlay);
    if (!mAssign.isAssignMode())
        drawLabel(keyHint, g, area);
    else
        ovra::ui::paintAssignBadge(g, mAssign.badgeText(), mAssign.highlightState(), 0,
                               getLocalBounds().toFloat());
}

// Works out all that decides how the layer looks, without drawing. A pressed face gets no shadow,
// and neither does a grey or red picture without an alpha channel.
ButtonComponent::FacePlan ButtonComponent::planFace(const juce::Image& image, juce::Rectangle<float> area,
                                                    bool pressed) const
{
    FacePlan plan;
    if (mType != ButtonType::Pad && image.hasAlphaChannel() && !pressed)
    {
        plan.shadow = FaceShadow::ofImage;
        // The shadow falls straight down while the button has no parent; with one, the direction
        // is taken from the button's place. This offset is in the picture's pixels, because
        // renderFace draws the shadow under the picture's scale.
        plan.offset = {0, 9};
        if (getParentComponent() != nullptr)
        {
            const auto d = ovra::ui::shadowDirection(*this, area.getCentre()) * 9.0f;
            plan.offset = {juce::roundToInt(d.x), juce::roundToInt(d.y)};
        }
        const float sx = area.getWidth() / (float)image.getWidth();
        const float sy = area.getHeight() / (float)image.getHeight();
        // Room around the face for the shadow, by the larger scale: a picture of 120 by 60 in an
        // area of 60 by 30 has both scales at 0.5, which gives 12 + 2 = 14.
        plan.margin = juce::roundToInt(juce::jmax(sx, sy) * 24.0f) + 2;
    }
    else if (mType == ButtonType::Pad && !pressed)
    {
        plan.shadow = FaceShadow::rounded;
        plan.rounded = ovra::ui::roundedShadowGeometry(*this, area);
        plan.offset = plan.rounded.offset;
        plan.margin = plan.rounded.margin;
    }
    using ovra::ui::mixLayerKey;
    auto key = mixLayerKey(ovra::ui::layerKeySeed, ovra::ui::layerKeyOf(image));
    key = mixAreaKey(key, area);
    // Adding 1024 keeps a negative offset down to -1024 from spilling its sign over the other
    // fields. For an image shadow with offset (0, 9) the fields are 1, 1024 shifted by 8 and 1033
    // shifted by 24. The rim is not in the key: it depends on the button's type, which does not
    // change after construction.
    plan.key = mixLayerKey(key, static_cast<std::uint64_t>(plan.shadow) |
                                    (static_cast<std::uint64_t>(plan.offset.x + 1024) << 8) |
                                    (static_cast<std::uint64_t>(plan.offset.y + 1024) << 24));
    plan.layerArea = getLocalBounds().expanded(plan.margin);
    if (mType != ButtonType::Red)
        plan.rimCorner = lookOf(mType).corner;
    return plan;
}

// The other shadow kinds get a null image, which renderFace does not read for them.
juce::Image ButtonComponent::shadowPictureFor(const FacePlan& plan, const juce::Image& image)
{
    return plan.shadow == FaceShadow::ofImage
               ? ovra::ui::pictureShadowOf(image,
                                           juce::Colours::black.withAlpha(static_cast<juce::uint8>(0x54)), 15)
               : juce::Image();
}

// Static and fed through its parameters, so it cannot read the button's state while the message
// thread changes it. The order matters: shadow, then picture, then rim, each over the last.
void ButtonComponent::renderFace(juce::Graphics& face, const FacePlan& plan, const juce::Image& image,
                                 const juce::Image& shadow, const juce::Image& scaled,
                                 juce::Rectangle<float> area)
{
    if (plan.shadow == FaceShadow::ofImage)
    {
        // Limits the scale to the shadow; the picture and the rim below are placed in the button's
        // own units.
        juce::Graphics::ScopedSaveState state(face);
        const float sx = area.getWidth() / (float)image.getWidth();
        const float sy = area.getHeight() / (float)image.getHeight();
        // Scale first, then move: with a picture of 120 by 60 and an area of 60 by 30 at (5, 5),
        // pixel (0, 0) lands on (5, 5) and the far corner on (65, 35).
        face.addTransform(juce::AffineTransform::scale(sx, sy).translated(area.getX(), area.getY()));
        // The shadow is the first thing drawn into the layer, which begins cleared.
        ovra::ui::drawPictureShadowImage(face, shadow, plan.offset, ovra::ui::ShadowGround::empty);
    }
    else if (plan.shadow == FaceShadow::rounded)
    {
        // The shadow sets its own colour; the picture is drawn opaque over it.
        juce::Graphics::ScopedSaveState state(face);
        ovra::ui::renderRoundedDropShadow(face, area, plan.rounded);
    }
    // The picture lands on its shadow, resampled and blended as the framework would.
    ovra::ui::drawImageStretched(face, scaled, area);
    if (plan.rimCorner > 0.0f)
        ovra::ui::drawKeyRim(face, area, plan.rimCorner);
}

void ButtonComponent::paintFace(juce::Graphics& g, const juce::Image& image, juce::Rectangle<float> area,
                                bool pressed, bool overlayShown)
{
    // The shadow and the picture of each state stay as one layer until the size, the picture,
    // the shadow's direction or the scale change.
    const auto plan = planFace(image, area, pressed);
    // The layer keeps the picture it shows, so its key never names a picture freed meanwhile.
    mLayerPictures[pressed ? 1 : 0] = image;
    // The shadow and the scaled copy are fetched inside the callback, so a paint that just copies
    // the layer does not ask for them. Under the overlay no component is passed, as the face is
    // then drawn shrunk.
    mFaceLayers[pressed ? 1 : 0].draw(
        g, overlayShown ? nullptr : this, plan.layerArea, plan.key,
        [&](juce::Graphics& face)
        {
            renderFace(face, plan, image, shadowPictureFor(plan, image),
                       mImageCache.scaledFor(image, area, ovra::ui::physicalScaleOf(face)), area);
        });
}

void ButtonComponent::prepareFace(const juce::Graphics& g, const juce::Component& drawnBy,
                                  std::vector<ovra::ui::PendingLayerRender>& pending)
{
    const auto state = faceState();
    // The shrunk pressed look lands on no whole pixel of its own: its paint renders it.
    if (!state.image.isValid() || state.overlay)
        return;
    const auto& image = state.image;
    const auto area = state.area;
    const bool pressed = state.pressed;
    const auto plan = planFace(image, area, pressed);
    auto& layer = mFaceLayers[pressed ? 1 : 0];
    // The layer's area is in this button's coordinates and g's clip in those of drawnBy, so the
    // area is converted before the two are compared.
    if (!drawnBy.getLocalArea(this, plan.layerArea).intersects(g.getClipBounds()) ||
        layer.isCurrentFor(g, this, plan.layerArea, plan.key))
        return;
    // As in paintFace, the picture is held for as long as the layer's key names it.
    mLayerPictures[pressed ? 1 : 0] = image;
    const auto before = pending.size();
    // What the render reads is made here, on the message thread: the shared shadow, and the
    // picture's copy at the scale the layer is made at (the render's own scale).
    layer.prepare(
        g, this, plan.layerArea, plan.key,
        [plan, image = state.image, area, shadow = shadowPictureFor(plan, image),
         scaled = mImageCache.scaledFor(image, area, ovra::ui::physicalScaleOf(g))](juce::Graphics& face)
        { renderFace(face, plan, image, shadow, scaled, area); },
        pending);
    // Counted only if a render was really added to the list.
    if (pending.size() > before)
        ++facesPrepared;
}

void prepareButtonFaces(const juce::Graphics& g, const juce::Component& root,
                        std::vector<ovra::ui::PendingLayerRender>& pending)
{
    // A std::function so that the lambda can call itself. A hidden component ends the walk for its
    // whole subtree, and the search does not go inside a button. The root itself is neither tested
    // nor prepared.
    const std::function<void(const juce::Component&)> visit = [&](const juce::Component& parent)
    {
        for (auto* child : parent.getChildren())
        {
            if (!child->isVisible())
                continue;
            if (auto* button = dynamic_cast<ButtonComponent*>(child))
                button->prepareFace(g, root, pending);
            else
                visit(*child);
        }
    };
    if (facesRenderedInPaintScopes.load() == 0)
        visit(root);
}

int preparedButtonFaces() noexcept
{
    return facesPrepared.load();
}

ScopedButtonFacesRenderedInPaint::ScopedButtonFacesRenderedInPaint() noexcept
{
    ++facesRenderedInPaintScopes;
}

ScopedButtonFacesRenderedInPaint::~ScopedButtonFacesRenderedInPaint()
{
    --facesRenderedInPaintScopes;
}

void ButtonComponent::paintIcon(juce::Graphics& g, juce::Rectangle<float> area, bool overlayShown)
{
    // Takes 22% off each side, leaving the middle 56%: an area 100 wide has an icon area 56 wide.
    const auto iconArea = area.reduced(area.getWidth() * 0.22f, area.getHeight() * 0.22f);
    if (iconArea.isEmpty())
        return;
    const auto drawIcon = [&](juce::Graphics& target)
    { target.drawImage(mIcon, iconArea, juce::RectanglePlacement::centred); };
    // Shrunk under the pressed overlay the icon lands off the device pixels a layer keeps, so it
    // is drawn directly; otherwise it is resampled once per size and place and then copied.
    if (overlayShown)
    {
        drawIcon(g);
        return;
    }
    using ovra::ui::mixLayerKey;
    const auto key = mixAreaKey(mixLayerKey(ovra::ui::layerKeySeed, ovra::ui::layerKeyOf(mIcon)), iconArea);
    mIconLayer.draw(g, this, iconArea.getSmallestIntegerContainer(), key, drawIcon);
}

void ButtonComponent::resized()
{
    // The face fills the component; the shadow lies outside these bounds.
    mFaceBounds = {0.0f, 0.0f, (float)getWidth(), (float)getHeight()};
}

void ButtonComponent::drawLabel(const KeyHint& hint, juce::Graphics& g, juce::Rectangle<float> area)
{
    if (!hint.visible)
        return;
    const float s = juce::jmin(area.getWidth(), area.getHeight());
    // The size follows the shorter side, within 7 to 13: on a 40 by 40 face a centred hint gets
    // 12, and a corner hint comes to 6.8 and is raised to 7.
    const float fs = juce::jlimit(7.0f, 13.0f, s * (hint.placement == 0 ? 0.30f : 0.17f));
    // Text with any character from 0x7F up is set in the default sans serif font instead of the
    // machine's own.
    const auto font = isPlainAscii(hint.text)
                          ? ovra::ui::MachineAssets::regularFont(fs)
                          : juce::Font(juce::Font::getDefaultSansSerifFontName(), "Regular", fs);
    const float tw = font.getStringWidthFloat(hint.text);
    const float fh = font.getHeight();
    const float padX = 0.45f * fs;
    // The box never grows wider than the face less 4; a longer text is squeezed by drawFittedText
    // below, down to 0.6 of its width.
    const float bw = juce::jmin(2.0f * padX + tw, area.getWidth() - 4.0f);
    const float bh = 0.5f * fs + fh;
    juce::Rectangle<float> box;
    if (hint.placement == 0)
        box = juce::Rectangle<float>(bw, bh).withCentre(area.getCentre());
    else
        box = {area.getRight() - 0.06f * s - bw, area.getBottom() - 0.06f * s - bh, bw, bh};
    g.setColour(juce::Colour(0xD0101010));
    g.fillRoundedRectangle(box, 0.25f * bh);
    g.setColour(juce::Colours::white.withAlpha(static_cast<juce::uint8>(0xEB)));
    g.setFont(font);
    // Leaves padX more than the measured text width, so rounding to whole pixels does not squeeze
    // a text that fits: with fs 12 and a text 10 wide, padX is 5.4, the box 20.8 and the text's
    // part 15.4.
    const juce::Rectangle<int> textBox(juce::roundToInt(box.getX() + padX / 2.0f),
                                       juce::roundToInt(box.getY()),
                                       juce::roundToInt(juce::jmax(bw - padX, 0.0f)), juce::roundToInt(bh));
    g.drawFittedText(hint.text, textBox, juce::Justification::centred, 1, 0.6f);
}

void ButtonComponent::mouseEnter(const juce::MouseEvent& e)
{
    if (!ovra::ui::shortcutHintsEnabled.load() || !keyHint.key.has_value() || isTouchInput(e))
        return;
    // Made anew on each entry, so it follows a change of key; a key with an empty text shows no
    // hint.
    keyHint.text = ovra::ui::keyHintText(*keyHint.key);
    const bool wasVisible = keyHint.visible;
    keyHint.visible = keyHint.text.isNotEmpty();
    if (keyHint.visible && !wasVisible)
        repaint();
}

void ButtonComponent::mouseExit(const juce::MouseEvent&)
{
    if (!keyHint.visible)
        return;
    keyHint.visible = false;
    repaint();
}

void ButtonComponent::mouseDown(const juce::MouseEvent& e)
{
    // In assign mode the click is offered to the assignment first. A click it takes does not light
    // the button or call onPress; one it declines goes on as a normal press.
    if (mAssign.isAssignMode() && mAssign.takeClick(isPopupClick(e)))
    {
        repaint();
        return;
    }
    // Set before any callback, so that isLit is already true inside onPress and onLongPress.
    mLit = true;
    repaintWithShadowMargin();
    if (onLongPress)
    {
        mLongPressFired = false;
        // A secondary click is a long press at once, without the wait. The button stays lit until
        // the mouse goes up.
        if (isPopupClick(e))
        {
            mLongPressPending = false;
            mLongPressTimer->stopTimer();
            mLongPressFired = true;
            onLongPress();
            return;
        }
        if (isTouchInput(e))
        {
            // With a long press on offer, a touch cannot yet be told from a tap, so onPress is
            // held back: a tap gets it in mouseUp, a hold gets onLongPress from the timer instead.
            // Such a touch does not start auto repeat.
            mLongPressPending = true;
            mLongPressTimer->startTimer(longPressMs);
            return;
        }
    }
    if (onPress)
        onPress();
    beginAutoRepeat();
}

void ButtonComponent::mouseDrag(const juce::MouseEvent& e)
{
    // Exactly 10 pixels still counts as holding still; 11 gives up both the long press and the
    // repeat. The button stays lit, and a touch that was waiting then ends without onPress.
    if (juce::roundToInt(e.getDistanceFromDragStart()) <= dragToleranceInPixels)
        return;
    if (mLongPressPending)
    {
        mLongPressPending = false;
        mLongPressTimer->stopTimer();
    }
    stopRepeat();
}

void ButtonComponent::mouseUp(const juce::MouseEvent&)
{
    // Read before it is cleared: still pending here means that neither the timer nor a drag has
    // ended the wait, so this was a tap.
    const bool wasPending = mLongPressPending;
    mLongPressPending = false;
    mLongPressTimer->stopTimer();
    stopRepeat();
    mLit = false;
    repaintWithShadowMargin();
    // The held-back press of a tap, sent before onRelease so the owner sees them in order.
    if (onLongPress && wasPending && !mLongPressFired && onPress)
        onPress();
    if (onRelease)
        onRelease();
}

// Ends a press when the button is hidden while held, so the owner still gets its release. This
// runs for the button's own visibility; a hidden parent is caught by the isShowing tests in the
// timer handlers.
void ButtonComponent::visibilityChanged()
{
    if (isVisible() || !mLit)
        return;
    mLit = false;
    mLongPressPending = false;
    mLongPressTimer->stopTimer();
    stopRepeat();
    repaintWithShadowMargin();
    if (onRelease)
        onRelease();
}

void ButtonComponent::longPressTimerFired()
{
    // Pending is cleared and fired is set before the callback, so the mouseUp that follows does
    // not add a press to the long press.
    if (mLongPressPending && mLit && isShowing())
    {
        mLongPressPending = false;
        mLongPressTimer->stopTimer();
        mLongPressFired = true;
        if (onLongPress)
            onLongPress();
        return;
    }
    // Released or no longer showing: the wait ends without a callback.
    mLongPressPending = false;
}

void ButtonComponent::stopRepeat()
{
    mRepeating = false;
    if (mRepeatTimer)
        mRepeatTimer->stopTimer();
}

void ButtonComponent::beginAutoRepeat()
{
    if (!mAutoRepeat)
        return;
    if (!mRepeatTimer)
        mRepeatTimer = std::make_unique<AutoRepeatTimer>([this] { repeatTimerFired(); });
    // False means that the first delay is still running. With the default times a held button
    // presses at 0, 400, 460 and 520 ms.
    mRepeating = false;
    mRepeatTimer->startTimer(juce::jmax(mRepeatDelayMs, 1));
}

void ButtonComponent::repeatTimerFired()
{
    if (mLit && isShowing())
    {
        // The first tick comes after the longer delay; starting the timer again here moves it to
        // the repeat interval.
        if (!mRepeating)
        {
            mRepeating = true;
            mRepeatTimer->startTimer(juce::jmax(mRepeatIntervalMs, 1));
        }
        if (onPress)
            onPress();
        return;
    }
    // A release made inside onPress ends here: beginAutoRepeat may have started the timer after
    // it, and the first tick finds mLit false.
    stopRepeat();
}

void ButtonComponent::setAutoRepeat(bool enabled, int initialDelayMs, int intervalMs)
{
    // Does not start a repeat by itself, even for a button already held. A timer that is running
    // keeps its time until it is next started.
    mAutoRepeat = enabled;
    mRepeatDelayMs = juce::jmax(initialDelayMs, 1);
    mRepeatIntervalMs = juce::jmax(intervalMs, 1);
    if (!enabled)
        stopRepeat();
}

// Does nothing when the state is already the one asked for, so calling it twice gives one
// callback. A press without notify is silent and does not repeat either.
void ButtonComponent::setLit(bool lit, bool notify)
{
    if (lit == mLit)
        return;
    mLit = lit;
    repaintWithShadowMargin();
    if (lit)
    {
        if (notify)
        {
            if (onPress)
                onPress();
            beginAutoRepeat();
        }
        return;
    }
    stopRepeat();
    if (onRelease)
        onRelease();
}

// Kept apart from mLit, so isLit stays as it was and no callback runs. Starting a running timer
// again restarts its count: a flash of 200 ms, asked for again after 150, ends at 350.
void ButtonComponent::flashPressed(int durationMs)
{
    if (!mFlashing)
    {
        mFlashing = true;
        repaintWithShadowMargin();
    }
    if (!mFlashTimer)
        mFlashTimer = std::make_unique<LongPressTimer>([this] { endFlash(); });
    mFlashTimer->startTimer(juce::jmax(durationMs, 1));
}

void ButtonComponent::endFlash()
{
    if (!mFlashing)
        return;
    mFlashing = false;
    repaintWithShadowMargin();
}

void ButtonComponent::setAssignTarget(ovra::MidiAssignController* controller, ovra::ControlAddress address)
{
    mAssign.setTarget(*this, *this, controller, std::move(address));
}

void ButtonComponent::setIcon(const juce::Image& icon)
{
    mIcon = icon;
    // The layer's key names the old icon's pixels, which a new picture may take over.
    mIconLayer.invalidate();
    repaint();
}

void ButtonComponent::setUseTintedImages(bool use)
{
    if (use == mUseTintedImages)
        return;
    mUseTintedImages = use;
    repaint();
}

void ButtonComponent::assignStateChanged()
{
    mAssign.refresh(*this);
}

// The text and the result are not used here; the news just refreshes the assign state.
void ButtonComponent::assignStatus(const juce::String&, bool)
{
    mAssign.refresh(*this);
}
} // namespace ovra::ui
