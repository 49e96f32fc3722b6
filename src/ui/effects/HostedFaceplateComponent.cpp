#include "ui/effects/HostedFaceplateComponent.h"

#include "hosting/HostedEffect.h"
#include "model/Identifiers.h"
#include "ui/effects/PlateControls.h"
#include "ui/effects/PlatePictureCache.h"
#include "ui/kit/AssignBadge.h"
#include "ui/kit/EffectsViewStyle.h"
#include "ui/kit/JoinAssignController.h"
#include "ui/kit/MachineAssets.h"
#include "ui/kit/MidiAssignHighlight.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ovra::ui
{
namespace
{
constexpr float knobRadiusFraction = 0.1389f;
constexpr std::array<float, 7> knobX{0.315f, 0.4207f, 0.5257f, 0.6304f, 0.7351f, 0.8404f, 0.9454f};
constexpr std::array<float, 7> knobY{0.5868f, 0.5868f, 0.5868f, 0.588f, 0.588f, 0.588f, 0.5868f};
constexpr float needleLength = 0.18f;
constexpr float spinnerStep = 0.32f;
constexpr float twoPi = juce::MathConstants<float>::twoPi;

const juce::Colour nameColour{0xFFE3D0B5};
const juce::Colour vendorColour{0xFFCEAD85};
const juce::Colour pointerColour{0xFFF2F2F2};
const juce::Colour captionColour{0xFFDDCCBC};
const juce::Colour warningColour{0xFFE67E22};
const juce::Colour neutralColour{0xFF8A8A8A};

template <typename T>
bool nearlyEqual(T a, T b)
{
    const T difference = std::abs(a - b);
    return difference <= std::numeric_limits<T>::min() ||
           difference <= std::numeric_limits<T>::epsilon() * std::max(std::abs(a), std::abs(b));
}

// Unequal also when either is NaN.
bool differs(float a, float b)
{
    return !(a == b);
}

juce::Rectangle<int> roundedToEven(juce::Rectangle<float> area)
{
    const auto r = [](float v) { return static_cast<int>(std::nearbyint(v)); };
    return juce::Rectangle<int>::leftTopRightBottom(r(area.getX()), r(area.getY()), r(area.getRight()),
                                                    r(area.getBottom()));
}

bool plainLeft(const juce::MouseEvent& event)
{
    return (event.mods.getRawFlags() & 0x32) == 0x10;
}
} // namespace

HostedFaceplateComponent::HostedFaceplateComponent() = default;

HostedFaceplateComponent::~HostedFaceplateComponent()
{
    stopTimer();
    if (mAssignController != nullptr)
        mAssignController->removeListener(this);
}

//==============================================================================
juce::Rectangle<float> HostedFaceplateComponent::openEditorArea() const
{
    const auto w = static_cast<float>(getWidth());
    const auto h = static_cast<float>(getHeight());
    return {0.9106f * w, 0.0347f * h, 0.0646f * w, 0.2222f * h};
}

juce::Rectangle<float> HostedFaceplateComponent::bypassArea() const
{
    const auto w = static_cast<float>(getWidth());
    const auto h = static_cast<float>(getHeight());
    return {0.0174f * w, 0.5532f * h, 0.0614f * w, 0.3287f * h};
}

juce::Rectangle<float> HostedFaceplateComponent::titleBandArea() const
{
    // Where the picture carries its band: under a border of 4 of its 240 rows, 44 rows tall.
    const auto w = static_cast<float>(getWidth());
    const auto h = static_cast<float>(getHeight());
    return {w * 4.0f / 1342.0f, h * 4.0f / 240.0f, w * 1334.0f / 1342.0f, h * 44.0f / 240.0f};
}

juce::Rectangle<float> HostedFaceplateComponent::nameArea() const
{
    // The band's middle, clear of the open-editor button at its right end.
    const auto band = titleBandArea();
    const auto w = static_cast<float>(getWidth());
    return {0.2f * w, band.getY(), 0.6f * w, band.getHeight()};
}

juce::Rectangle<float> HostedFaceplateComponent::vendorArea() const
{
    const auto w = static_cast<float>(getWidth());
    const auto h = static_cast<float>(getHeight());
    const float top = titleBandArea().getBottom() + 0.03f * h;
    // Clear of the plate's corner screw.
    return {0.028f * w, top, 0.215f * w, std::max(0.1f * h, std::min(13.0f, 0.16f * h))};
}

juce::Rectangle<float> HostedFaceplateComponent::latencyArea() const
{
    const auto w = static_cast<float>(getWidth());
    const auto h = static_cast<float>(getHeight());
    return {0.3f * w, 0.82f * h, 0.36f * w, 0.15f * h};
}

juce::Rectangle<float> HostedFaceplateComponent::statusArea() const
{
    const auto w = static_cast<float>(getWidth());
    const auto h = static_cast<float>(getHeight());
    return {0.28f * w, 0.34f * h, 0.46f * w, 0.32f * h};
}

juce::Rectangle<float> HostedFaceplateComponent::knobLcdArea(int knob) const
{
    // Between the band and the knob's scale, almost as wide as the knobs' spacing; at least
    // 17 px tall where the plate leaves room for it, so that its caption reads.
    const auto w = static_cast<float>(getWidth());
    const auto h = static_cast<float>(getHeight());
    const float top = titleBandArea().getBottom() + 0.025f * h;
    const float room = std::max(knobCentre(0).y - 0.98f * knobRadiusFraction * h - 0.02f * h - top, 0.0f);
    const float height = std::min(std::max(0.17f * h, 17.0f), room);
    // On whole pixels, so that its outline is crisp.
    const float left = knobX[static_cast<size_t>(std::clamp(knob, 0, 5))] * w - 0.05f * w;
    return roundedToEven({left, top, 0.1f * w, height}).toFloat();
}

juce::Point<float> HostedFaceplateComponent::knobCentre(int knob) const
{
    const auto i = static_cast<size_t>(std::clamp(knob, 0, 6));
    return {knobX[i] * static_cast<float>(getWidth()), knobY[i] * static_cast<float>(getHeight())};
}

juce::Rectangle<float> HostedFaceplateComponent::knobSquare(int knob) const
{
    const float r = knobRadiusFraction * static_cast<float>(getHeight());
    const auto c = knobCentre(knob);
    return {c.x - r, c.y - r, 2.0f * r, 2.0f * r};
}

juce::Point<float> HostedFaceplateComponent::needlePivot() const
{
    return {0.168f * static_cast<float>(getWidth()), 0.7708f * static_cast<float>(getHeight())};
}

const ControlAddress& HostedFaceplateComponent::assignAddress(int record) const
{
    return mAssign[static_cast<size_t>(std::clamp(record, 0, 6))].address;
}

const juce::String& HostedFaceplateComponent::assignLabel(int record) const
{
    return mAssign[static_cast<size_t>(std::clamp(record, 0, 6))].label;
}

//==============================================================================
void HostedFaceplateComponent::requestRepaint()
{
    ++mRepaints;
    repaint();
}

void HostedFaceplateComponent::refresh()
{
    const auto* effect = mOwner != nullptr ? mOwner->effect() : nullptr;
    const auto slot = mOwner != nullptr ? mOwner->slotState() : juce::ValueTree();

    const auto oldState = mModel.state;
    const auto oldStatus = mModel.statusText;
    const auto oldCount = mModel.knobs.size();
    std::array<juce::String, 6> oldKeys;
    std::array<float, 6> oldValues{};
    for (size_t i = 0; i < std::min(oldCount, oldKeys.size()); ++i)
    {
        oldKeys[i] = mModel.knobs[i].key;
        oldValues[i] = mModel.knobs[i].value;
    }

    mModel = HostedFaceplateModel::build(effect, slot);

    bool structural = mModel.state != oldState || mModel.knobs.size() != oldCount || mModel.statusText != oldStatus;
    for (size_t i = 0; !structural && i < std::min(mModel.knobs.size(), oldKeys.size()); ++i)
        structural = mModel.knobs[i].key != oldKeys[i];
    const bool editorOpen = mOwner != nullptr && mOwner->isEditorOpen();
    if (structural || editorOpen != mEditorShownOpen)
        requestRepaint();
    mEditorShownOpen = editorOpen;

    const int64_t id = mOwner != nullptr ? mOwner->instanceId() : 0;
    if (structural || id != mTrackingId)
    {
        for (auto& tracking : mTracking)
            tracking.seen = false;
        mTrackingId = id;
    }

    bool valueMoved = false;
    for (size_t i = 0; i < mModel.knobs.size(); ++i)
    {
        auto& knob = mModel.knobs[i];
        if (i >= mTracking.size())
            continue;
        auto& tracking = mTracking[i];
        float shown = 0.0f;
        if (!tracking.seen)
        {
            tracking.seen = true;
            shown = knob.liveValue;
        }
        else if (differs(knob.value, tracking.stored))
            shown = knob.value;
        else if (differs(knob.liveValue, tracking.live))
            shown = knob.liveValue;
        else
            shown = tracking.shown;
        tracking.stored = knob.value;
        tracking.live = knob.liveValue;
        tracking.shown = shown;
        knob.value = shown;
        if (i < oldCount && i < oldValues.size() && static_cast<int>(i) != mDragKnob && differs(shown, oldValues[i]))
            valueMoved = true;
    }
    if (valueMoved && !structural)
        requestRepaint();

    const auto reading = mOwner != nullptr ? mOwner->latency() : LatencyReading{};
    if (reading.samples != mLatency.samples || !nearlyEqual(reading.sampleRate, mLatency.sampleRate))
    {
        mLatency = reading;
        requestRepaint();
    }

    if (structural || (mOwner != nullptr ? mOwner->instanceId() : 0) != mAssignId)
        rebuildAssignRecords();
}

//==============================================================================
void HostedFaceplateComponent::setMidiAssignController(MidiAssignController* controller)
{
    joinAssignController(mAssignController, controller, this);
    mAssignId = -1;
    rebuildAssignRecords();
    repaint();
}

void HostedFaceplateComponent::rebuildAssignRecords()
{
    mAssignId = mOwner != nullptr ? mOwner->instanceId() : 0;
    for (size_t i = 0; i < mAssign.size(); ++i)
    {
        const bool keyed = i < 6 && i < mModel.knobs.size() && mModel.knobs[i].key.isNotEmpty();
        mAssign[i].address = keyed ? ControlAddress::stable("fx." + juce::String(static_cast<juce::int64>(mAssignId)),
                                                            mModel.knobs[i].key)
                                   : ControlAddress();
    }
    refreshAssignLabels();
}

void HostedFaceplateComponent::refreshAssignLabels()
{
    for (auto& record : mAssign)
    {
        if (mAssignController == nullptr)
            record.label = {};
        else if (mAssignController->registry().resolve(record.address) != nullptr)
            record.label = mAssignController->bindingSummary(record.address);
        else
            record.label = "no target yet";
        record.state = MidiAssignHighlight::stateOf(mAssignController, record.address);
    }
}

void HostedFaceplateComponent::assignStateChanged()
{
    refreshAssignLabels();
    repaint();
}

void HostedFaceplateComponent::assignStatus(const juce::String&, bool)
{
    refreshAssignLabels();
    repaint();
}

void HostedFaceplateComponent::setReadOnly(bool readOnly)
{
    if (readOnly == mReadOnly)
        return;
    mReadOnly = readOnly;
    if (readOnly && mDragKnob >= 0)
    {
        mDragKnob = -1;
        if (mOwner != nullptr)
            mOwner->knobGestureCancelled();
    }
    repaint();
}

//==============================================================================
float HostedFaceplateComponent::wetDryValue() const
{
    if (mDragKnob == wetDryKnob)
        return mDragValue;
    const auto slot = mOwner != nullptr ? mOwner->slotState() : juce::ValueTree();
    return static_cast<float>(static_cast<double>(slot.getProperty(ids::wetDry, 1.0)));
}

bool HostedFaceplateComponent::latencyShown() const
{
    return mModel.state == HostedFaceplateModel::State::Ready && !(mOwner != nullptr && mOwner->isBypassed()) && mLatency.samples > 0;
}

juce::String HostedFaceplateComponent::latencyText() const
{
    if (!latencyShown())
        return {};
    const auto ms = static_cast<float>(static_cast<double>(mLatency.samples) * 1000.0 / mLatency.sampleRate);
    const int rounded = static_cast<int>(std::nearbyint(ms));
    auto text = mLatency.sampleRate > 0.0 && rounded > 0 ? juce::String(rounded) + " ms latency"
                                                         : juce::String(mLatency.samples) + " smp latency";
    if (latencyIsHigh())
        text += " - high latency";
    return text;
}

bool HostedFaceplateComponent::latencyIsHigh() const
{
    if (!latencyShown() || !(mLatency.sampleRate > 0.0))
        return false;
    const auto ms = static_cast<float>(static_cast<double>(mLatency.samples) * 1000.0 / mLatency.sampleRate);
    return ms > 10.0f;
}

void HostedFaceplateComponent::paintKnobPointer(juce::Graphics& g, int knob, float proportion) const
{
    const float r = knobRadiusFraction * static_cast<float>(getHeight());
    const auto c = knobCentre(knob);
    const float b = -2.3561945f + 4.71238899f * proportion;
    const juce::Point<float> u(std::sin(b), -std::cos(b));
    platecontrols::paintKnobBody(g, c, 0.86f * r, pointerColour, 0.98f * r, 2.3561945f);
    g.setColour(pointerColour);
    g.drawLine(juce::Line<float>(c + u * (0.22f * r), c + u * (0.92f * r)), std::max(0.08f * r, 1.5f));
}

namespace
{
effectsview::LcdLook hostedLcdLook()
{
    effectsview::LcdLook look;
    look.textPad = 0.16f;
    look.marker = 0.26f;
    look.textHeight = 0.56f;
    look.markerGap = 0.08f;
    look.clampTextWidth = true;
    look.minSquash = 0.8f;
    look.minTextHeight = 10.0f;
    return look;
}
} // namespace

ui::FaceLabel HostedFaceplateComponent::knobCaptionLabel(int knob) const
{
    const auto area = knobLcdArea(knob);
    const bool live = knob == mDragKnob || knob == mHoverKnob;
    const auto value = live ? knobValueText(knob) : juce::String();
    const auto& name = mModel.knobs[static_cast<size_t>(knob)].label;
    return effectsview::faceplateLcdLabel(area, value.isNotEmpty() ? value : name, hostedLcdLook());
}

juce::String HostedFaceplateComponent::knobCaption(int knob) const
{
    if (mModel.state != HostedFaceplateModel::State::Ready || knob < 0 || knob >= static_cast<int>(mModel.knobs.size()) ||
        knob >= 6)
        return {};
    return knobCaptionLabel(knob).text;
}

juce::String HostedFaceplateComponent::knobValueText(int knob) const
{
    if (knob < 0 || knob >= static_cast<int>(mModel.knobs.size()) || knob >= 6)
        return {};
    const auto* hosted = dynamic_cast<const HostedEffect*>(mOwner != nullptr ? mOwner->effect() : nullptr);
    auto* instance = hosted != nullptr ? hosted->getInstanceIfLoaded() : nullptr;
    if (instance == nullptr)
        return {};
    const int index = hosted->getExposedIndex(knob);
    const auto& parameters = instance->getParameters();
    if (index < 0 || index >= parameters.size() || parameters[index] == nullptr)
        return {};
    const auto& model = mModel.knobs[static_cast<size_t>(knob)];
    const float value = knob == mDragKnob ? mDragValue : model.value;
    const float normalised =
        model.maxValue > model.minValue ? std::clamp((value - model.minValue) / (model.maxValue - model.minValue), 0.0f, 1.0f)
                                        : 0.0f;
    auto text = parameters[index]->getText(normalised, 64).trim();
    // A plain number the plug-in writes with many decimals ("0.000000") is shown as a built-in
    // knob shows its value: two decimals below 10, one below 100, none above.
    if (const auto number = text.upToFirstOccurrenceOf(" ", false, false);
        number.containsOnly("-+.0123456789") && number.containsAnyOf("0123456789") && number.contains("."))
    {
        const double v = number.getDoubleValue();
        const int decimals = std::abs(v) >= 100.0 ? 0 : std::abs(v) >= 10.0 ? 1 : 2;
        text = (decimals > 0 ? juce::String(v, decimals) : juce::String(juce::roundToInt(v))) + text.substring(number.length());
    }
    if (const auto unit = parameters[index]->getLabel().trim(); text.isNotEmpty() && unit.isNotEmpty() && !text.endsWith(unit))
        text << " " << unit;
    return text;
}

void HostedFaceplateComponent::paintKnobLcd(juce::Graphics& g, int knob) const
{
    const auto area = knobLcdArea(knob);
    if (!(area.getWidth() > 0.0f) || !(area.getHeight() > 0.0f))
        return;
    // The caption is one of the face's labels, drawn over the display with the others.
    effectsview::paintFaceplateLcd(g, area, {}, hostedLcdLook(), false);
}

void HostedFaceplateComponent::paintStatus(juce::Graphics& g) const
{
    const auto w = static_cast<float>(getWidth());
    const auto h = static_cast<float>(getHeight());
    const auto box = statusArea();
    using State = HostedFaceplateModel::State;
    if (mModel.state == State::Loading)
    {
        const float s = 0.26f * std::min(0.32f * h, 0.46f * w);
        const juce::Point<float> centre(0.51f * w, 0.34f * h + s + 2.0f);
        juce::Path arc;
        arc.addCentredArc(centre.x, centre.y, s, s, 0.0f, mSpinnerAngle, mSpinnerAngle + 4.55530977f, true);
        g.setColour(pointerColour);
        g.strokePath(arc, juce::PathStrokeType(std::max(0.16f * s, 2.0f), juce::PathStrokeType::curved,
                                               juce::PathStrokeType::rounded));
        const float top = centre.y + s + 2.0f;
        const juce::Rectangle<float> below(box.getX(), top, box.getWidth(), std::max(box.getBottom() - top, 0.0f));
        g.setColour(neutralColour);
        g.setFont(MachineAssets::regularFont(std::clamp(0.34f * 0.32f * h, 12.0f, 26.0f)));
        g.drawFittedText("Loading...", roundedToEven(below), juce::Justification::centred, 1);
        return;
    }
    if (mModel.state == State::Ready)
        return;
    g.setColour(juce::Colour(0x52000000));
    g.fillRect(getLocalBounds());
    juce::String title;
    juce::String subtitle;
    if (mModel.state == State::NoAudioOutput)
        title = "No usable audio output";
    else if (mModel.statusText.isNotEmpty())
    {
        title = "Plugin failed to load";
        subtitle = mModel.statusText;
    }
    else
    {
        title = "Plugin missing";
        subtitle = "rescan in Settings > Plugins";
    }
    const float boxHeight = box.getHeight();
    g.setColour(warningColour);
    g.setFont(MachineAssets::regularFont(std::clamp(0.5f * boxHeight, 12.0f, 30.0f)));
    g.drawFittedText(title, roundedToEven(box.withHeight(0.6f * boxHeight)), juce::Justification::centred, 1);
    if (subtitle.isNotEmpty())
    {
        g.setColour(neutralColour);
        g.setFont(MachineAssets::regularFont(std::clamp(0.7f * 0.4f * boxHeight, 9.0f, 18.0f)));
        g.drawFittedText(subtitle, roundedToEven(box.withTrimmedTop(0.6f * boxHeight)), juce::Justification::centred, 1);
    }
}

void HostedFaceplateComponent::paint(juce::Graphics& g)
{
    if (!MachineAssets::isLoaded())
        return;
    const auto h = static_cast<float>(getHeight());
    using State = HostedFaceplateModel::State;

    const bool bypassed = mOwner != nullptr && mOwner->isBypassed();
    const auto& picture = MachineAssets::image(bypassed ? MachineImage::fpgenericbypassed_png : MachineImage::fpgenericactive_png);
    if (picture.isValid())
        effectsview::drawPlatePicture(g, picture, getLocalBounds().toFloat());

    // The band in the picture's own colour, carrying the plug-in's own name.
    {
        auto bandColour = juce::Colour(0xFF3D6EA0);
        if (picture.isValid())
            bandColour = picture.getPixelAt(picture.getWidth() / 100, picture.getHeight() / 10);
        g.setColour(bypassed ? bandColour.withAlpha(static_cast<juce::uint8>(0xFF)) : platecontrols::bandForWhiteText(bandColour));
        g.fillRect(titleBandArea());
    }

    if (mModel.state == State::Ready)
        for (size_t i = 0; i < mModel.knobs.size(); ++i)
        {
            const auto& knob = mModel.knobs[i];
            const float p = knob.maxValue > knob.minValue
                                ? std::clamp((knob.value - knob.minValue) / (knob.maxValue - knob.minValue), 0.0f, 1.0f)
                                : 0.0f;
            paintKnobPointer(g, static_cast<int>(i), p);
            paintKnobLcd(g, static_cast<int>(i));
        }

    paintKnobPointer(g, wetDryKnob, std::clamp(wetDryValue(), 0.0f, 1.0f));
    platecontrols::paintButton(g, openEditorArea(), mOwner != nullptr && mOwner->isEditorOpen());
    // A plug-in that failed to load or start, or gives no output, lights the lamp amber; one that
    // runs never does, whatever it does to the sound.
    const bool faulty = mModel.state == State::Failed || mModel.state == State::NoAudioOutput;
    platecontrols::paintBypassSwitch(g, bypassArea().reduced(0.1f * bypassArea().getWidth(), 0.0f), !bypassed, faulty);
    for (const auto& label : faceLabels())
        ui::drawFaceLabel(g, label);
    if (mReadOnly && mModel.state == State::Ready)
        for (size_t i = 0; i < mModel.knobs.size() && i < 6; ++i)
        {
            g.setColour(juce::Colour(0x59000000));
            g.fillRect(knobLcdArea(static_cast<int>(i)));
        }

    const float t = std::clamp((mMeterDb + 20.0f) / 23.0f, 0.0f, 1.0f);
    const float a = -0.977384388f + 1.90240884f * t;
    const auto pivot = needlePivot();
    {
        // The needle's dial: a cream window with its scale, red above 0 dB.
        const float length = needleLength * h;
        const auto face = juce::Rectangle<float>::leftTopRightBottom(pivot.x - 1.1f * length, pivot.y - 1.16f * length,
                                                                     pivot.x + 1.1f * length, pivot.y + 0.18f * length);
        g.setColour(juce::Colour(0xFF0C0C0C));
        g.fillRoundedRectangle(face.expanded(2.0f), 3.0f);
        g.setColour(juce::Colour(0xFFEDE3C8));
        g.fillRoundedRectangle(face, 2.0f);
        for (const int db : {-20, -10, -7, -5, -3, 0, 1, 2, 3})
        {
            const float tick = -0.977384388f + 1.90240884f * (static_cast<float>(db) + 20.0f) / 23.0f;
            const juce::Point<float> u(std::sin(tick), -std::cos(tick));
            g.setColour(db > 0 ? juce::Colour(0xFFC0281E) : juce::Colour(0xFF2A2620));
            g.drawLine(juce::Line<float>(pivot + u * (1.0f * length), pivot + u * (1.1f * length)), 1.0f);
        }
    }
    g.setColour(juce::Colour(0xBF000000));
    g.drawLine(juce::Line<float>(pivot, pivot + juce::Point<float>(std::sin(a), -std::cos(a)) * (needleLength * h)),
               std::max(0.012f * h, 1.0f));

    if (latencyShown())
    {
        const auto area = latencyArea();
        g.setColour((latencyIsHigh() ? warningColour : neutralColour).withAlpha(static_cast<juce::uint8>(0xD9)));
        g.setFont(MachineAssets::regularFont(std::clamp(0.62f * area.getHeight(), 9.0f, 20.0f)));
        g.drawFittedText(latencyText(), roundedToEven(area), juce::Justification::centredLeft, 1);
    }

    paintStatus(g);

    if (mAssignController != nullptr && mAssignController->isAssignMode())
    {
        if (mModel.state == State::Ready)
            for (size_t i = 0; i < mModel.knobs.size() && i < 6; ++i)
                paintAssignBadge(g, mAssign[i].label, mAssign[i].state, 0, knobSquare(static_cast<int>(i)));
        paintAssignBadge(g, mAssign[6].label, mAssign[6].state, 0, knobSquare(wetDryKnob));
    }
}

std::vector<ui::FaceLabel> HostedFaceplateComponent::faceLabels() const
{
    std::vector<ui::FaceLabel> labels;
    const auto w = static_cast<float>(getWidth());
    const auto h = static_cast<float>(getHeight());
    if (w <= 0.0f || h <= 0.0f)
        return labels;
    using State = HostedFaceplateModel::State;
    const bool dimmed = mModel.state == State::Failed || mModel.state == State::NoAudioOutput;
    const bool bypassed = mOwner != nullptr && mOwner->isBypassed();

    // The plug-in's own name in the band, as a built-in plate carries its own.
    const auto title = nameArea();
    const auto name = mModel.name.isNotEmpty() ? mModel.name : juce::String("Plug-in");
    const auto titleLine = effectsview::fitLine(name, title.getWidth(), std::max(0.62f * title.getHeight(), 9.0f),
                                                [](float size) { return effectsview::bold(size); }, 0.8f);
    labels.push_back({titleLine.text, titleLine.font, title, juce::Justification::centred,
                      dimmed || bypassed ? juce::Colour(0xFFC8C8C8) : juce::Colours::white});
    if (mModel.vendor.isNotEmpty())
    {
        const auto maker = vendorArea();
        const auto line = effectsview::fitLine(mModel.vendor, maker.getWidth(), std::max(0.9f * maker.getHeight(), 9.0f),
                                               [](float size) { return effectsview::regular(size); }, 0.8f);
        labels.push_back({line.text, line.font, maker, juce::Justification::centredLeft, dimmed ? neutralColour : vendorColour});
    }
    if (mModel.state == State::Ready)
        for (size_t i = 0; i < mModel.knobs.size() && i < 6; ++i)
            labels.push_back(knobCaptionLabel(static_cast<int>(i)));

    const auto caption = wetDryCaptionArea();
    const auto wetDry = wetDryCaption();
    labels.push_back({wetDry,
                      ui::fontFittedToWidth(effectsview::regular(std::clamp(0.085f * h, 10.0f, 20.0f)), wetDry,
                                            caption.getWidth(), 9.0f),
                      caption, juce::Justification::centredBottom, captionColour});
    const auto button = openEditorArea().reduced(2.0f, 1.0f);
    const juce::String editor = "EDITOR";
    labels.push_back({editor,
                      ui::fontFittedToWidth(effectsview::bold(std::clamp(0.42f * button.getHeight(), 9.0f, 16.0f)),
                                            editor, button.getWidth(), 8.0f),
                      button, juce::Justification::centred, juce::Colours::white});
    return labels;
}

juce::Rectangle<float> HostedFaceplateComponent::wetDryCaptionArea() const
{
    const auto w = static_cast<float>(getWidth());
    const auto h = static_cast<float>(getHeight());
    const float r = knobRadiusFraction * h;
    const float captionTop = knobLcdArea(0).getY();
    const float captionHeight = std::max(knobCentre(wetDryKnob).y - 0.98f * r - captionTop, 0.0f);
    return {knobX[6] * w - 1.3f * r, captionTop, 2.6f * r, captionHeight};
}

juce::String HostedFaceplateComponent::wetDryCaption() const
{
    if (mDragKnob != wetDryKnob && mHoverKnob != wetDryKnob)
        return "WET/DRY";
    return juce::String(juce::roundToInt(std::clamp(wetDryValue(), 0.0f, 1.0f) * 100.0f)) + "%";
}

juce::Rectangle<int> HostedFaceplateComponent::captionRepaintArea(int knob) const
{
    return roundedToEven(knob == wetDryKnob ? wetDryCaptionArea() : knobLcdArea(knob)).expanded(1);
}

//==============================================================================
int HostedFaceplateComponent::hitKnob(juce::Point<float> point) const
{
    if (mModel.knobsAvailable)
        for (size_t i = 0; i < mModel.knobs.size() && i < 6; ++i)
            if (knobSquare(static_cast<int>(i)).contains(point))
                return static_cast<int>(i);
    return knobSquare(wetDryKnob).contains(point) ? wetDryKnob : -1;
}

void HostedFaceplateComponent::mouseDown(const juce::MouseEvent& event)
{
    mDragKnob = -1;
    if (mReadOnly || !plainLeft(event))
        return;
    const auto point = event.position;
    if (mAssignController != nullptr && mAssignController->isAssignMode())
        for (size_t i = 0; i < mAssign.size(); ++i)
        {
            if (!knobSquare(static_cast<int>(i)).contains(point))
                continue;
            if (mAssignController->isMacroAssigned())
            {
                repaint();
                return;
            }
            if (mAssignController->registry().resolve(mAssign[i].address) != nullptr &&
                mAssignController->targetClicked(mAssign[i].address))
            {
                repaint();
                return;
            }
        }

    const int knob = hitKnob(point);
    if (knob < 0)
        return;
    mDragStartY = point.y;
    if (knob == wetDryKnob)
    {
        mDragStartValue = wetDryValue(); // before the drag begins: it reads the drag's value after
        mDragKnob = knob;
        mDragKey = {};
        mDragMin = 0.0f;
        mDragMax = 1.0f;
    }
    else
    {
        const auto& model = mModel.knobs[static_cast<size_t>(knob)];
        mDragStartValue = model.value;
        mDragKey = model.key;
        mDragMin = model.minValue;
        mDragMax = model.maxValue;
        mDragKnob = knob;
    }
    mDragValue = mDragStartValue;
    if (mOwner != nullptr)
        mOwner->knobGestureStarted(knob, mDragKey, mDragValue);
}

void HostedFaceplateComponent::mouseDrag(const juce::MouseEvent& event)
{
    if (mDragKnob < 0)
        return;
    mDragValue = std::clamp(mDragStartValue + (mDragMax - mDragMin) * (mDragStartY - event.position.y) / dragPixels,
                            mDragMin, mDragMax);
    if (mDragKnob != wetDryKnob)
        mModel.knobs[static_cast<size_t>(mDragKnob)].value = mDragValue;
    if (mOwner != nullptr)
        mOwner->knobValueChanged(mDragKnob, mDragKey, mDragValue);
    repaint();
}

void HostedFaceplateComponent::mouseUp(const juce::MouseEvent& event)
{
    if (mDragKnob >= 0)
    {
        const int knob = mDragKnob;
        mDragKnob = -1;
        if (mOwner != nullptr)
            mOwner->knobGestureEnded(knob, mDragKey, mDragValue);
        setHoveredKnob(knobUnder(event.position));
        repaint(captionRepaintArea(knob));
        return;
    }
    if (mReadOnly || !plainLeft(event))
        return;
    const auto point = event.position;
    if (openEditorArea().contains(point))
    {
        if (mModel.knobsAvailable && mOwner != nullptr)
            mOwner->openEditor();
        return;
    }
    if (mModel.state == HostedFaceplateModel::State::Ready)
        for (size_t i = 0; i < mModel.knobs.size() && i < 6; ++i)
            if (knobLcdArea(static_cast<int>(i)).contains(point))
            {
                if (mModel.knobsAvailable && mOwner != nullptr)
                    mOwner->knobLcdClicked(static_cast<int>(i), localAreaToGlobal(roundedToEven(knobLcdArea(static_cast<int>(i)))));
                return;
            }
    if (bypassArea().contains(point))
    {
        if (mOwner != nullptr)
            mOwner->toggleBypass();
        return;
    }
    if (mOwner != nullptr)
        mOwner->select();
}

int HostedFaceplateComponent::knobUnder(juce::Point<float> point) const
{
    if (knobSquare(wetDryKnob).contains(point))
        return wetDryKnob;
    if (mModel.state != HostedFaceplateModel::State::Ready || !mModel.knobsAvailable)
        return -1;
    const int knob = hitKnob(point);
    return knob >= 0 && knob < 6 ? knob : -1;
}

void HostedFaceplateComponent::setHoveredKnob(int knob)
{
    if (knob == mHoverKnob)
        return;
    for (const int k : {mHoverKnob, knob})
        if (k >= 0)
            repaint(captionRepaintArea(k));
    mHoverKnob = knob;
}

void HostedFaceplateComponent::mouseMove(const juce::MouseEvent& event)
{
    setHoveredKnob(knobUnder(event.position));
    if (mReadOnly)
    {
        setMouseCursor(juce::MouseCursor::NormalCursor);
        return;
    }
    const auto point = event.position;
    bool hand = openEditorArea().contains(point) || bypassArea().contains(point) ||
                knobSquare(wetDryKnob).contains(point);
    if (mModel.state == HostedFaceplateModel::State::Ready)
        for (size_t i = 0; i < mModel.knobs.size() && i < 6 && !hand; ++i)
            hand = knobLcdArea(static_cast<int>(i)).contains(point) ||
                   (mModel.knobsAvailable && knobSquare(static_cast<int>(i)).contains(point));
    setMouseCursor(hand ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
}

void HostedFaceplateComponent::mouseExit(const juce::MouseEvent&)
{
    if (mDragKnob < 0)
        setHoveredKnob(-1);
    setMouseCursor(juce::MouseCursor::NormalCursor);
}

juce::String HostedFaceplateComponent::tooltipAt(juce::Point<float> point) const
{
    if (mModel.state == HostedFaceplateModel::State::Ready)
        for (size_t i = 0; i < mModel.knobs.size() && i < 6; ++i)
            if (knobLcdArea(static_cast<int>(i)).contains(point) ||
                (mModel.knobsAvailable && knobSquare(static_cast<int>(i)).contains(point)))
                return mModel.knobs[i].label;
    if (nameArea().contains(point) || vendorArea().contains(point))
        return mModel.vendor.isNotEmpty() ? mModel.name + " - " + mModel.vendor : mModel.name;
    return {};
}

juce::String HostedFaceplateComponent::getTooltip()
{
    return tooltipAt(getMouseXYRelative().toFloat());
}

//==============================================================================
HelpTarget HostedFaceplateComponent::helpTargetAt(juce::Point<int> point) const
{
    if (!getLocalBounds().contains(point))
        return {};
    const auto p = point.toFloat();
    if (openEditorArea().contains(p))
        return {"hosted.open", roundedToEven(openEditorArea())};
    if (bypassArea().contains(p))
        return {"hosted.bypass", roundedToEven(bypassArea())};
    if (mModel.state == HostedFaceplateModel::State::Ready)
        for (size_t i = 0; i < mModel.knobs.size() && i < 6; ++i)
            if (knobLcdArea(static_cast<int>(i)).contains(p))
                return {"hosted.knob-lcd#" + juce::String(i + 1), roundedToEven(knobLcdArea(static_cast<int>(i)))};
    for (int i = 0; i < 6; ++i)
        if (knobSquare(i).contains(p))
            return {"hosted.macro#" + juce::String(i + 1), roundedToEven(knobSquare(i))};
    if (knobSquare(wetDryKnob).contains(p))
        return {"hosted.wet-dry", roundedToEven(knobSquare(wetDryKnob))};
    if (latencyShown() && latencyArea().contains(p))
        return {"hosted.latency", roundedToEven(latencyArea())};
    for (const auto& plate : {nameArea(), vendorArea()})
        if (plate.contains(p))
            return {"hosted.nameplate", roundedToEven(plate)};
    const auto h = static_cast<float>(getHeight());
    const auto pivot = needlePivot();
    const auto needle = juce::Rectangle<float>(pivot.x - 0.35f * h, pivot.y - 0.35f * h, 0.7f * h, 0.385f * h)
                            .getIntersection(getLocalBounds().toFloat());
    if (needle.contains(p))
        return {"hosted.vu-meter", roundedToEven(needle)};
    return {"effect.hostedPlugin", getLocalBounds()};
}

void HostedFaceplateComponent::visibilityChanged()
{
    if (isVisible())
        startTimer(timerMs);
    else
        stopTimer();
}

void HostedFaceplateComponent::timerCallback()
{
    refresh();
    if (mModel.state == HostedFaceplateModel::State::Loading)
    {
        mSpinnerAngle += spinnerStep;
        if (mSpinnerAngle > twoPi)
            mSpinnerAngle -= twoPi;
        requestRepaint();
    }
    if (mOwner != nullptr)
    {
        const float level = mOwner->meterDb();
        if (!nearlyEqual(level, mMeterDb))
        {
            mMeterDb = level;
            requestRepaint();
        }
    }
}
} // namespace ovra::ui
