#include "ui/effects/EffectFaceplateComponent.h"

#include "ui/assign/AssignBadge.h"
#include "ui/effects/EffectsViewStyle.h"
#include "ui/effects/PlatePictureCache.h"
#include "ui/effects/FaceplateKnob.h"
#include "ui/face/MachineAssets.h"
#include "ui/face/MidiAssignHighlight.h"
#include "ui/help/HelpLookup.h"

#include <algorithm>
#include <cmath>

namespace ovra
{
namespace
{
constexpr float sidechainTextFactor = 0.52f;
constexpr float choiceTextFactor = 0.375f;

int roundEven(float value)
{
    return static_cast<int>(std::nearbyint(value));
}

juce::Rectangle<int> roundedEdges(juce::Rectangle<float> area)
{
    return juce::Rectangle<int>::leftTopRightBottom(roundEven(area.getX()), roundEven(area.getY()),
                                                    roundEven(area.getRight()), roundEven(area.getBottom()));
}

bool isPresent(juce::Rectangle<float> fraction)
{
    return fraction.getWidth() > 0.0f && fraction.getHeight() > 0.0f;
}

// Inside the area with its left and top edges in and its right and bottom edges out.
bool areaContains(juce::Rectangle<float> area, juce::Point<float> point)
{
    return area.getX() <= point.x && point.x < area.getRight() && area.getY() <= point.y &&
           point.y < area.getBottom();
}
} // namespace

EffectFaceplateComponent::EffectFaceplateComponent()
    : mFaderLook(std::make_unique<FaderLookAndFeel>())
{
}

EffectFaceplateComponent::~EffectFaceplateComponent()
{
    stopTimer();
    if (mAssignController != nullptr)
        mAssignController->removeListener(this);
    while (!mKnobs.empty())
        mKnobs.pop_back();
}

EffectFaceplateComponent::FaceplateKnob* EffectFaceplateComponent::getKnob(int index) const noexcept
{
    return index >= 0 && index < getNumKnobs() ? mKnobs[static_cast<size_t>(index)].get() : nullptr;
}

bool EffectFaceplateComponent::isHeld(const juce::Component& knob)
{
    for (const auto& source : juce::Desktop::getInstance().getMouseSources())
        if (source.isDragging() && source.getComponentUnderMouse() == &knob)
            return true;
    return false;
}

bool EffectFaceplateComponent::anyKnobHeld() const
{
    for (const auto& knob : mKnobs)
        if (isHeld(*knob))
            return true;
    return false;
}

//==============================================================================
void EffectFaceplateComponent::setSpec(const FaceplateSpec* spec)
{
    if (spec == mSpec)
        return;
    if (anyKnobHeld() && onKnobGestureCancel)
        onKnobGestureCancel();

    mSpec = spec;
    while (!mKnobs.empty())
        mKnobs.pop_back();

    const auto knobCount = spec != nullptr ? spec->knobs.size() : 0u;
    for (size_t i = 0; i < knobCount; ++i)
    {
        const auto& description = spec->knobs[i];
        auto knob = std::make_unique<FaceplateKnob>();
        knob->applyStandardSetup();

        auto* raw = knob.get();
        auto notify = [this, i, raw](const std::function<void(const FaceplateKnobSpec&, float)>& callback)
        {
            if (mSpec != nullptr && i < mSpec->knobs.size() && callback)
                callback(mSpec->knobs[i], static_cast<float>(raw->getValue()));
        };
        knob->onDragStart = [notify, this] { notify(onKnobGestureStart); };
        knob->onValueChange = [notify, this] { notify(onKnobValueChange); };
        knob->onDragEnd = [notify, this] { notify(onKnobGestureEnd); };

        knob->colour = spec->knobColour;
        knob->pointerInner = spec->pointerInner;
        knob->pointerOuter = spec->pointerOuter;
        knob->halfAngle = description.halfAngle > 0.0f ? description.halfAngle : spec->defaultHalfAngle;
        knob->style = description.style;
        knob->image = description.image;
        knob->angleOffset = description.angleOffset;
        knob->customAngles = description.customAngles;
        knob->startAngle = description.startAngle;
        knob->endAngle = description.endAngle;
        knob->invertDrag = description.invertDrag;
        if (description.style == 3)
            knob->makeFader(*mFaderLook);

        knob->setEnabled(!mReadOnly);
        addAndMakeVisible(*knob);
        mKnobs.push_back(std::move(knob));
    }

    updateKnobVisibility();
    if (spec != nullptr && spec->vuMeter != nullptr)
    {
        startTimer(meterTimerMs);
    }
    else
    {
        stopTimer();
        mMeterDb = -120.0f;
    }
    refreshAssignTargets();
    resized();
    repaint();
}

int EffectFaceplateComponent::currentMode() const
{
    if (mSpec == nullptr || mSpec->modes.empty() || !getModeIndex)
        return 0;
    return std::clamp(getModeIndex(), 0, static_cast<int>(mSpec->modes.size()) - 1);
}

void EffectFaceplateComponent::updateKnobVisibility()
{
    if (mSpec == nullptr)
        return;
    const int mode = currentMode();
    for (size_t i = 0; i < mKnobs.size() && i < mSpec->knobs.size(); ++i)
    {
        const int mask = mSpec->knobs[i].modeMask;
        const bool visible = mask == 0 || (mask & (1 << mode)) != 0;
        auto& knob = *mKnobs[i];
        if (knob.isVisible() != visible && !isHeld(knob))
            knob.setVisible(visible);
    }
}

void EffectFaceplateComponent::setKnobRange(int index, double minimum, double maximum, double defaultValue,
                                            double interval)
{
    auto* knob = getKnob(index);
    if (knob == nullptr)
        return;
    const bool logarithmic = mSpec != nullptr && index < static_cast<int>(mSpec->knobs.size()) &&
                             mSpec->knobs[static_cast<size_t>(index)].logarithmic;
    if (logarithmic && interval <= 0.0 && minimum < maximum && minimum > 0.0)
    {
        juce::NormalisableRange<double> range(
            minimum, maximum,
            [](double start, double end, double p) { return start * std::pow(end / start, p); },
            [](double start, double end, double v) { return std::log(v / start) / std::log(end / start); });
        knob->setNormalisableRange(range);
    }
    else
    {
        knob->setRange(minimum, maximum, interval);
    }
    knob->setDoubleClickReturnValue(true, defaultValue, juce::ModifierKeys::altModifier);
}

void EffectFaceplateComponent::setReadOnly(bool readOnly)
{
    mReadOnly = readOnly;
    for (auto& knob : mKnobs)
        knob->setEnabled(!readOnly);
    repaint();
}

//==============================================================================
void EffectFaceplateComponent::setMidiAssignController(MidiAssignController* controller)
{
    if (controller != mAssignController)
    {
        if (mAssignController != nullptr)
            mAssignController->removeListener(this);
        mAssignController = controller;
        if (mAssignController != nullptr)
        {
            installAssignMouseQuery(*mAssignController);
            mAssignController->addListener(this);
        }
    }
    refreshAssignTargets();
    repaint();
}

void EffectFaceplateComponent::refreshAssignTargets()
{
    const int64_t id = getInstanceId ? getInstanceId() : 0;
    for (size_t i = 0; i < mKnobs.size(); ++i)
    {
        auto& record = mKnobs[i]->assign;
        record.controller = mAssignController;
        const bool keyed = mSpec != nullptr && i < mSpec->knobs.size() && mSpec->knobs[i].key.isNotEmpty();
        record.address = keyed ? ControlAddress::stable("fx." + juce::String(static_cast<juce::int64>(id)),
                                                        mSpec->knobs[i].key)
                               : ControlAddress();
    }
    refreshAssignLabels();
}

void EffectFaceplateComponent::refreshAssignLabels()
{
    for (auto& knob : mKnobs)
    {
        const auto& record = knob->assign;
        if (record.controller == nullptr)
            knob->assignLabel = {};
        else if (record.controller->registry().resolve(record.address) != nullptr)
            knob->assignLabel = record.controller->bindingSummary(record.address);
        else
            knob->assignLabel = "no target yet";
        knob->assignState = MidiAssignHighlight::stateOf(record.controller, record.address);
    }
}

void EffectFaceplateComponent::assignStateChanged()
{
    refreshAssignLabels();
    repaint();
}

void EffectFaceplateComponent::assignStatus(const juce::String&, bool)
{
    refreshAssignLabels();
    repaint();
}

//==============================================================================
juce::Rectangle<float> EffectFaceplateComponent::scaledArea(juce::Rectangle<float> fraction) const noexcept
{
    const auto w = static_cast<float>(getWidth());
    const auto h = static_cast<float>(getHeight());
    return {fraction.getX() * w, fraction.getY() * h, fraction.getWidth() * w, fraction.getHeight() * h};
}

void EffectFaceplateComponent::resized()
{
    if (mSpec == nullptr)
        return;
    const auto w = static_cast<float>(getWidth());
    const auto h = static_cast<float>(getHeight());
    for (size_t i = 0; i < mKnobs.size() && i < mSpec->knobs.size(); ++i)
    {
        const auto& d = mSpec->knobs[i];
        auto& knob = *mKnobs[i];
        if (d.style == 3)
        {
            const float capHeight = d.faderCapHeight * h;
            const float aspect = d.image != nullptr && d.image->isValid() && d.image->getHeight() > 0
                                     ? static_cast<float>(d.image->getWidth()) / static_cast<float>(d.image->getHeight())
                                     : 1.0f;
            knob.thumbRadius = capHeight / 2.0f;
            knob.setBounds(roundEven(d.x * w - aspect * capHeight / 2.0f), roundEven(d.faderTop * h - capHeight / 2.0f),
                           roundEven(aspect * capHeight), roundEven((d.faderBottom - d.faderTop) * h + capHeight));
        }
        else
        {
            knob.setBounds(roundEven(d.x * w - d.radius * h), roundEven(d.y * h - d.radius * h),
                           roundEven(2.0f * d.radius * h), roundEven(2.0f * d.radius * h));
        }
    }
}

void EffectFaceplateComponent::paint(juce::Graphics& g)
{
    if (mSpec == nullptr)
        return;
    const auto w = static_cast<float>(getWidth());
    const auto h = static_cast<float>(getHeight());
    const int mode = currentMode();
    const bool bypassed = isBypassed && isBypassed();
    const juce::Image* picture = bypassed ? mSpec->faceBypassed : mSpec->faceActive;
    if (!mSpec->modes.empty())
    {
        const auto& modeSpec = mSpec->modes[static_cast<size_t>(mode)];
        if (const auto* own = bypassed ? modeSpec.faceBypassed : modeSpec.faceActive; own != nullptr)
            picture = own;
    }
    if (picture != nullptr && picture->isValid())
        effectsview::drawPlatePicture(g, *picture, {0.0f, 0.0f, w, h});

    if (const auto* vu = mSpec->vuMeter; vu != nullptr && vu->needle != nullptr && vu->needle->isValid() &&
                                         vu->needle->getHeight() > 0 && w > 0.0f && h > 0.0f)
    {
        const auto pw = static_cast<float>(vu->needle->getWidth());
        const auto ph = static_cast<float>(vu->needle->getHeight());
        const float t =
            vu->dbHigh > vu->dbLow ? std::clamp((mMeterDb - vu->dbLow) / (vu->dbHigh - vu->dbLow), 0.0f, 1.0f) : 0.0f;
        const float angle = vu->angleLow + (vu->angleHigh - vu->angleLow) * t;
        const float s = vu->length * h / ph;
        const juce::Graphics::ScopedSaveState state(g);
        g.setImageResamplingQuality(juce::Graphics::mediumResamplingQuality);
        g.drawImageTransformed(*vu->needle, juce::AffineTransform::scale(s)
                                                .translated(-vu->needlePivotX * pw * s, -vu->needlePivotY * ph * s)
                                                .rotated(angle)
                                                .translated(vu->pivotX * w, vu->pivotY * h));
    }

    const auto lcd = [&](juce::Rectangle<float> fraction, const std::function<juce::String()>& text, float factor)
    {
        const auto area = scaledArea(fraction);
        if (!text || !(area.getWidth() > 0.0f) || !(area.getHeight() > 0.0f) || !MachineAssets::isLoaded())
            return;
        effectsview::LcdLook look;
        look.textPad = 0.24f;
        look.marker = 0.3f;
        look.textHeight = factor;
        effectsview::paintFaceplateLcd(g, area, text(), look, mReadOnly);
    };
    lcd(mSpec->sidechainArea, getSidechainText, sidechainTextFactor);
    lcd(mSpec->choiceArea, getChoiceText, choiceTextFactor);
}

void EffectFaceplateComponent::paintOverChildren(juce::Graphics& g)
{
    if (mAssignController == nullptr || !mAssignController->isAssignMode())
        return;
    for (const auto& knob : mKnobs)
        paintAssignBadge(g, knob->assignLabel, knob->assignState, 0, knob->getBounds().toFloat());
}

//==============================================================================
void EffectFaceplateComponent::mouseUp(const juce::MouseEvent& event)
{
    const int flags = event.mods.getRawFlags();
    if ((flags & 0x32) != 0x10 || event.mouseWasDraggedSinceMouseDown() || mReadOnly || mSpec == nullptr)
        return;
    const auto point = event.position;

    if (areaContains(scaledArea(mSpec->bypassArea), point))
    {
        if (onToggleBypass)
        {
            onToggleBypass();
            repaint();
        }
        return;
    }
    for (size_t i = 0; i < mSpec->modes.size(); ++i)
        if (areaContains(scaledArea(mSpec->modes[i].area), point))
        {
            if (onModeClicked)
            {
                onModeClicked(static_cast<int>(i));
                updateKnobVisibility();
                repaint();
            }
            return;
        }
    const auto lcdClick = [&](juce::Rectangle<float> fraction,
                              const std::function<void(juce::Rectangle<int>)>& callback)
    {
        const auto area = scaledArea(fraction);
        if (!areaContains(area, point))
            return false;
        if (callback)
            callback(localAreaToGlobal(roundedEdges(area)));
        return true;
    };
    if (lcdClick(mSpec->sidechainArea, onSidechainClicked) || lcdClick(mSpec->choiceArea, onChoiceClicked))
        return;
    if (onSelect)
        onSelect();
}

juce::Rectangle<int> EffectFaceplateComponent::needleRepaintArea() const
{
    if (mSpec == nullptr || mSpec->vuMeter == nullptr)
        return {};
    const auto& vu = *mSpec->vuMeter;
    const auto w = static_cast<float>(getWidth());
    const auto h = static_cast<float>(getHeight());
    const float g = 1.6f * vu.length * h;
    const auto area = juce::Rectangle<float>::leftTopRightBottom(vu.pivotX * w - g, vu.pivotY * h - g,
                                                                 vu.pivotX * w + g, vu.pivotY * h + 0.25f * g)
                          .getIntersection(getLocalBounds().toFloat());
    return roundedEdges(area);
}

void EffectFaceplateComponent::timerCallback()
{
    if (mSpec == nullptr || mSpec->vuMeter == nullptr || !getMeterDb || !isShowing())
        return;
    const float level = getMeterDb();
    if (!(std::abs(level - mMeterDb) >= meterStepDb))
        return;
    mMeterDb = level;
    const auto area = needleRepaintArea();
    if (area.isEmpty())
        return;
    ++mMeterRepaints;
    repaint(area);
}

//==============================================================================
juce::String EffectFaceplateComponent::knobHelpId(int index) const
{
    if (mSpec == nullptr || index < 0 || index >= static_cast<int>(mSpec->knobs.size()))
        return {};
    const auto& d = mSpec->knobs[static_cast<size_t>(index)];
    if (d.role == 2)
        return "effect.dry-wet";
    if (d.role == 1)
        return "effect.wet-dry";
    auto key = d.key;
    if (key.startsWith("band") && key.length() > 4 && key.substring(4).containsOnly("0123456789"))
        key = "band#" + key.substring(4);
    if (mEffectTypeId.isNotEmpty() && help::hasHelpForTarget("effect." + mEffectTypeId + "." + key))
        return "effect." + mEffectTypeId + "." + key;
    if (help::hasHelpForTarget("effect.param." + key))
        return "effect.param." + key;
    return "effect.param";
}

help::HelpTarget EffectFaceplateComponent::helpTargetAt(juce::Point<int> point) const
{
    if (mSpec == nullptr || !getLocalBounds().contains(point))
        return {};
    const auto p = point.toFloat();
    for (size_t i = 0; i < mKnobs.size(); ++i)
        if (mKnobs[i]->isVisible() && mKnobs[i]->getBounds().contains(point))
            return {knobHelpId(static_cast<int>(i)), mKnobs[i]->getBounds()};
    const auto hit = [&](juce::Rectangle<float> fraction) { return areaContains(scaledArea(fraction), p); };
    if (hit(mSpec->bypassArea))
        return {"effect.bypass", roundedEdges(scaledArea(mSpec->bypassArea))};
    for (const auto& mode : mSpec->modes)
        if (hit(mode.area))
            return {"effect.mode", roundedEdges(scaledArea(mode.area))};
    if (isPresent(mSpec->sidechainArea) && hit(mSpec->sidechainArea))
        return {"effect.sidechain", roundedEdges(scaledArea(mSpec->sidechainArea))};
    if (isPresent(mSpec->choiceArea) && hit(mSpec->choiceArea))
        return {"effect.choice-lcd", roundedEdges(scaledArea(mSpec->choiceArea))};
    if (mSpec->vuMeter != nullptr)
        if (const auto needle = needleRepaintArea(); needle.contains(point))
            return {"effect.vu-meter", needle};
    return {mEffectTypeId.isNotEmpty() ? "effect." + mEffectTypeId : juce::String(), getLocalBounds()};
}
} // namespace ovra
