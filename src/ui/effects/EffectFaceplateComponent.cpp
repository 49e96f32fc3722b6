/*
 * Shows one effect's front plate from a FaceplateSpec and turns mouse input into calls on the
 * owner. setSpec builds one knob per entry of the spec, and from then on the knobs, their texts
 * and the spec's entries share one index. Areas in the spec are fractions of the plate, which
 * painting, clicks and help scale in the same way. Painting separates the art, kept as an image
 * while its key stays the same if the picture is opaque, from the needle and the displays, which
 * are drawn at each paint. A timer polls the owner's level and repaints just the needle's
 * surroundings.
 */
#include "ui/effects/EffectFaceplateComponent.h"

#include "ui/effects/FaceplateKnob.h"
#include "ui/effects/PlateControls.h"
#include "ui/effects/PlatePictureCache.h"
#include "ui/help/HelpLookup.h"
#include "ui/kit/AssignBadge.h"
#include "ui/kit/EffectsViewStyle.h"
#include "ui/kit/JoinAssignController.h"
#include "ui/kit/MachineAssets.h"
#include "ui/kit/MidiAssignHighlight.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace ovra::ui
{
namespace
{
constexpr float sidechainTextFactor = 0.52f;
constexpr float choiceTextFactor = 0.375f;

// In the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
int roundEven(float value)
{
    return static_cast<int>(std::nearbyint(value));
}

// Rounds the edges and not the size, so two areas that share an edge still share it afterwards. An
// area from 10.4 to 20.6 becomes 10 to 21, 11 wide, although its own width of 10.2 would round to
// 10.
juce::Rectangle<int> roundedEdges(juce::Rectangle<float> area)
{
    return juce::Rectangle<int>::leftTopRightBottom(roundEven(area.getX()), roundEven(area.getY()),
                                                    roundEven(area.getRight()), roundEven(area.getBottom()));
}

// A spec area without width or height means that the plate does not have that element.
bool isPresent(juce::Rectangle<float> fraction)
{
    return fraction.getWidth() > 0.0f && fraction.getHeight() > 0.0f;
}

// Inside the area with its left and top edges in and its right and bottom edges out.
bool areaContains(juce::Rectangle<float> area, juce::Point<float> point)
{
    // A point on the edge that two buttons share thus hits just one of them, and an area without
    // size is never hit.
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
    // The knobs go while mFaderLook still exists, because setSpec hands that look to the faders
    // among them.
    while (!mKnobs.empty())
        mKnobs.pop_back();
}

// Gives null for an index outside the built knobs, so callers may pass an index they have not
// checked.
EffectFaceplateComponent::FaceplateKnob* EffectFaceplateComponent::getKnob(int index) const noexcept
{
    return index >= 0 && index < getNumKnobs() ? mKnobs[static_cast<size_t>(index)].get() : nullptr;
}

// Asks every mouse source, so a drag by touch counts as well. During a drag a source keeps naming
// the component the press began on, so a knob stays held when the pointer leaves it.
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
    // The spec is compared and kept by address. It has to outlive its use here, and a change
    // inside the same spec object is not picked up by calling this again.
    if (spec == mSpec)
        return;
    // The owner hears of the broken-off gesture while mSpec and the knobs are still those of the
    // old plate.
    if (anyKnobHeld() && mOwner != nullptr)
        mOwner->knobGestureCancelled();

    // Set before coversItsBounds is asked, since that reads mSpec.
    mSpec = spec;
    // A plate whose every picture covers it hides what lies under it: the rack does not paint there.
    setOpaque(coversItsBounds());
    while (!mKnobs.empty())
        mKnobs.pop_back();
    // One empty text per knob: legends of the former plate are dropped, so setKnobLegend has to be
    // called again after a change of spec.
    mKnobTexts.assign(spec != nullptr ? spec->knobs.size() : 0u, {});

    const auto knobCount = spec != nullptr ? spec->knobs.size() : 0u;
    for (size_t i = 0; i < knobCount; ++i)
    {
        const auto& description = spec->knobs[i];
        auto knob = std::make_unique<FaceplateKnob>();
        knob->applyStandardSetup();

        // The callbacks below belong to the knob itself, so this plain pointer lives as long as
        // they do.
        auto* raw = knob.get();
        using Report = void (EffectFaceplateOwner::*)(const FaceplateKnobSpec&, float);
        auto notify = [this, i, raw](Report report)
        {
            // The entry is looked up by index in whatever spec is current at the time of the call,
            // hence the check against its size.
            if (mSpec != nullptr && i < mSpec->knobs.size() && mOwner != nullptr)
                (mOwner->*report)(mSpec->knobs[i], static_cast<float>(raw->getValue()));
        };
        knob->onDragStart = [notify] { notify(&EffectFaceplateOwner::knobGestureStarted); };
        knob->onValueChange = [notify, this, i]
        {
            // While a knob is hovered or dragged, its value stands in the legend's place, so each
            // change of value needs that place painted again.
            repaintLegend(static_cast<int>(i));
            notify(&EffectFaceplateOwner::knobValueChanged);
        };
        knob->onDragEnd = [notify] { notify(&EffectFaceplateOwner::knobGestureEnded); };

        knob->colour = spec->knobColour;
        knob->pointerInner = spec->pointerInner;
        knob->pointerOuter = spec->pointerOuter;
        // A half angle of zero or less in the entry means that the plate's default applies.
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

        // Knobs built after setReadOnly take over its state here, so the two setters may be called
        // in either order.
        knob->setEnabled(!mReadOnly);
        knob->setAlpha(mReadOnly ? readOnlyAlpha : 1.0f);
        addAndMakeVisible(*knob);
        // Pushed in the order of the spec's entries: this is what keeps index i the same in
        // mKnobs, mKnobTexts and spec->knobs.
        mKnobs.push_back(std::move(knob));
    }

    updateKnobVisibility();
    // The timer runs only for a plate with a meter. Without one the level goes back to -120 dB,
    // where the next metered plate starts until its first reading.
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
    // A new spec does not change the plate's size, so no resize would follow by itself and the new
    // knobs would stay without bounds.
    resized();
    repaint();
}

// The result can index the spec's modes whenever there are some: an owner's index of 5 with three
// modes becomes 2. It is also 0 when the plate has no modes, so callers check for that before
// indexing.
int EffectFaceplateComponent::currentMode() const
{
    if (mSpec == nullptr || mSpec->modes.empty() || mOwner == nullptr)
        return 0;
    return std::clamp(mOwner->modeIndex(), 0, static_cast<int>(mSpec->modes.size()) - 1);
}

void EffectFaceplateComponent::updateKnobVisibility()
{
    if (mSpec == nullptr)
        return;
    const int mode = currentMode();
    for (size_t i = 0; i < mKnobs.size() && i < mSpec->knobs.size(); ++i)
    {
        // Bit n of the mask shows the knob in mode n, and a mask of 0 shows it in all modes. Mask
        // 5 (binary 101) shows it in modes 0 and 2; in mode 1 the test is 5 & 2, which is 0, so it
        // is hidden.
        const int mask = mSpec->knobs[i].modeMask;
        const bool visible = mask == 0 || (mask & (1 << mode)) != 0;
        auto& knob = *mKnobs[i];
        // A held knob is left as it is, so that a change of mode does not hide it in the middle of
        // a drag. It catches up the next time this runs after its release.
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
    // The logarithmic mapping divides by the minimum and by the logarithm of the ratio, so it
    // needs a positive minimum below the maximum. Ranges with an interval stay linear, as do those
    // that fail the test.
    if (logarithmic && interval <= 0.0 && minimum < maximum && minimum > 0.0)
    {
        // Equal steps of travel multiply the value by equal factors. From 20 to 20000, half the
        // travel gives 20 * sqrt(1000), about 632, and the second function leads that value back
        // to 0.5.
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
    // A double click returns the knob to its default, and so does a single click with Alt held.
    knob->setDoubleClickReturnValue(true, defaultValue, juce::ModifierKeys::altModifier);
}

void EffectFaceplateComponent::setReadOnly(bool readOnly)
{
    // Remembered as well as applied, because setSpec, the displays and mouseUp read it later.
    mReadOnly = readOnly;
    for (auto& knob : mKnobs)
    {
        knob->setEnabled(!readOnly);
        knob->setAlpha(readOnly ? readOnlyAlpha : 1.0f);
    }
    repaint();
}

//==============================================================================
void EffectFaceplateComponent::setMidiAssignController(MidiAssignController* controller)
{
    joinAssignController(mAssignController, controller, this);
    // Each knob holds its own copy of the controller pointer, so the copies are renewed after
    // every change of mAssignController.
    refreshAssignTargets();
    repaint();
}

void EffectFaceplateComponent::refreshAssignTargets()
{
    // The owner's id is read at this moment and becomes part of each address, so another owner or
    // instance needs a new call.
    const int64_t id = mOwner != nullptr ? mOwner->instanceId() : 0;
    for (size_t i = 0; i < mKnobs.size(); ++i)
    {
        auto& record = mKnobs[i]->assign;
        record.controller = mAssignController;
        // A knob whose entry has no key gets an empty address. With id 7 and key "rate" the
        // address is made from "fx.7" and "rate".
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
        // The controller is tested first because the other cases ask its registry. An address that
        // the registry cannot resolve still gets a label, so the knob does not look unbound for no
        // reason.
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
    // The labels are copies kept in the knobs, so they are fetched again before the repaint that
    // draws them in paintOverChildren.
    refreshAssignLabels();
    repaint();
}

void EffectFaceplateComponent::assignStatus(const juce::String&, bool)
{
    // The message and its flag are not used here; the call just serves as a sign that the labels
    // may have changed.
    refreshAssignLabels();
    repaint();
}

//==============================================================================
juce::Rectangle<float> EffectFaceplateComponent::scaledArea(juce::Rectangle<float> fraction) const noexcept
{
    const auto w = static_cast<float>(getWidth());
    const auto h = static_cast<float>(getHeight());
    // On a plate of 400 by 200, the fraction (0.25, 0.5, 0.1, 0.2) becomes x 100, y 100, width 40,
    // height 40.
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
            // The cap keeps the proportions of its picture; without a usable picture it is square.
            const float aspect = d.image != nullptr && d.image->isValid() && d.image->getHeight() > 0
                                     ? static_cast<float>(d.image->getWidth()) / static_cast<float>(d.image->getHeight())
                                     : 1.0f;
            knob.thumbRadius = capHeight / 2.0f;
            // The bounds are one cap height longer than the track, so that the cap's centre can
            // reach both ends. With a plate height of 200, a cap of 0.1 and a track from 0.2 to
            // 0.8, the cap is 20 high and the bounds run from 30 to 170, which lets the centre
            // travel from 40 to 160.
            knob.setBounds(roundEven(d.x * w - aspect * capHeight / 2.0f), roundEven(d.faderTop * h - capHeight / 2.0f),
                           roundEven(aspect * capHeight), roundEven((d.faderBottom - d.faderTop) * h + capHeight));
        }
        else
        {
            // The centre follows width and height, but the radius follows the height alone, so the
            // knob stays round on a plate of any shape. At 800 by 200, a knob at (0.5, 0.5) with
            // radius 0.1 gets the bounds 380, 80, 40, 40.
            knob.setBounds(roundEven(d.x * w - d.radius * h), roundEven(d.y * h - d.radius * h),
                           roundEven(2.0f * d.radius * h), roundEven(2.0f * d.radius * h));
        }
    }
}

//==============================================================================
juce::Rectangle<float> EffectFaceplateComponent::meterFaceArea() const
{
    if (mSpec == nullptr || mSpec->vuMeter == nullptr)
        return {};
    const auto& vu = *mSpec->vuMeter;
    const auto h = static_cast<float>(getHeight());
    const juce::Point<float> pivot(vu.pivotX * static_cast<float>(getWidth()), vu.pivotY * h);
    const float length = vu.length * h;
    // The dial reaches further right and up from the pivot than left and down. With a needle
    // length of 100 it goes from 30 left to 112 right and from 112 above to 16 below, which is 142
    // by 128.
    return juce::Rectangle<float>::leftTopRightBottom(pivot.x - 0.3f * length, pivot.y - 1.12f * length,
                                                      pivot.x + 1.12f * length, pivot.y + 0.16f * length);
}

void EffectFaceplateComponent::paintMeterFace(juce::Graphics& g, const FaceplateVuSpec& vu) const
{
    const auto face = meterFaceArea();
    if (face.isEmpty())
        return;
    const auto h = static_cast<float>(getHeight());
    const juce::Point<float> pivot(vu.pivotX * static_cast<float>(getWidth()), vu.pivotY * h);
    const float length = vu.length * h;
    // A bezel, the cream dial, its scale (red above 0 dB) and the pivot's cover.
    g.setColour(juce::Colour(0xFF0C0C0C));
    g.fillRoundedRectangle(face.expanded(2.0f), 4.0f);
    g.setGradientFill(juce::ColourGradient(juce::Colour(0xFFF1E7CC), face.getX(), face.getY(), juce::Colour(0xFFD9CBA6),
                                           face.getX(), face.getBottom(), false));
    g.fillRoundedRectangle(face, 3.0f);
    const float span = vu.dbHigh - vu.dbLow;
    // Written as a negation so that a span that is not a number ends here too. The dial then stays
    // without a scale, and angleOf never divides by zero.
    if (!(span > 0.0f))
        return;
    // Spreads the scale evenly over the angles: with -20 to 10 dB over -0.5 to 1.0 radians, 0 dB
    // lies at -0.5 + 1.5 * 20 / 30 = 0.5. paint places the needle by the same rule, so a change
    // here has to be made there as well.
    const auto angleOf = [&](float db) { return vu.angleLow + (vu.angleHigh - vu.angleLow) * (db - vu.dbLow) / span; };
    const float radius = 0.86f * length;
    // The marks are counted up from dbLow in steps of 5. Starting at -20, the marks at -20, -10, 0
    // and 10 are the long ones.
    for (int db = static_cast<int>(vu.dbLow); db <= static_cast<int>(vu.dbHigh); db += 5)
    {
        const float a = angleOf(static_cast<float>(db));
        // Angle 0 points straight up and grows clockwise; y runs downwards, hence the minus.
        const juce::Point<float> u(std::sin(a), -std::cos(a));
        const bool major = db % 10 == 0;
        g.setColour(db > 0 ? juce::Colour(0xFFC0281E) : juce::Colour(0xFF2A2620));
        g.drawLine(juce::Line<float>(pivot + u * (radius * (major ? 0.84f : 0.9f)), pivot + u * radius),
                   major ? 1.6f : 1.0f);
    }
    juce::Path arc;
    // addCentredArc measures its angles from the top and clockwise too, so the red arc starts
    // exactly at the 0 dB mark.
    arc.addCentredArc(pivot.x, pivot.y, radius, radius, 0.0f, angleOf(0.0f), vu.angleHigh, true);
    g.setColour(juce::Colour(0xFFC0281E));
    g.strokePath(arc, juce::PathStrokeType(2.0f));
    g.setColour(juce::Colour(0xFF1A1A1A));
    g.fillEllipse(pivot.x - 0.07f * length, pivot.y - 0.07f * length, 0.14f * length, 0.14f * length);
}

void EffectFaceplateComponent::setTitle(const juce::String& title)
{
    if (title == mTitle)
        return;
    mTitle = title;
    repaint();
}

void EffectFaceplateComponent::setKnobLegend(int index, const juce::String& legend, const juce::String& unit,
                                             const juce::StringArray& steps)
{
    // Checked against the texts that setSpec laid out, so a legend given before there is a spec is
    // dropped.
    if (index < 0 || index >= static_cast<int>(mKnobTexts.size()))
        return;
    auto& text = mKnobTexts[static_cast<size_t>(index)];
    // Setting the same texts again costs no repaint, so the owner may call this freely.
    if (text.legend == legend && text.unit == unit && text.steps == steps)
        return;
    text = {legend, unit, steps};
    repaintLegend(index);
}

void EffectFaceplateComponent::setModeLabels(const juce::StringArray& labels)
{
    if (labels == mModeLabels)
        return;
    mModeLabels = labels;
    repaint();
}

juce::String EffectFaceplateComponent::knobLegend(int index) const
{
    if (mSpec == nullptr || index < 0 || index >= static_cast<int>(mSpec->knobs.size()))
        return {};
    // A legend that was set wins over the role's name, and that wins over the key, which is shown
    // with a capital: "rate" becomes "Rate".
    if (index < static_cast<int>(mKnobTexts.size()) && mKnobTexts[static_cast<size_t>(index)].legend.isNotEmpty())
        return mKnobTexts[static_cast<size_t>(index)].legend;
    const auto& d = mSpec->knobs[static_cast<size_t>(index)];
    if (d.role == 1)
        return "Mix";
    if (d.role == 2)
        return "Dry/Wet";
    return d.key.substring(0, 1).toUpperCase() + d.key.substring(1);
}

juce::String EffectFaceplateComponent::knobValueText(int index) const
{
    const auto* knob = getKnob(index);
    if (knob == nullptr || mSpec == nullptr)
        return {};
    const double value = knob->getValue();
    const auto& d = mSpec->knobs[static_cast<size_t>(index)];
    // The two roles count as shares from 0 to 1 and come before any step names: 0.256 reads "26
    // %".
    if (d.role == 1 || d.role == 2)
        return juce::String(juce::roundToInt(value * 100.0)) + " %";
    const KnobText none;
    const auto& text = index < static_cast<int>(mKnobTexts.size()) ? mKnobTexts[static_cast<size_t>(index)] : none;
    if (text.steps.size() > 0)
    {
        const double span = knob->getMaximum() - knob->getMinimum();
        // The names are spread evenly from minimum to maximum. With three names over 0 to 1 a step
        // is 0.5, so 0.6 gives 1.2, rounded to 1, the second name. A single name or an empty range
        // uses a step of 1, which avoids a division by zero.
        const double step = text.steps.size() > 1 && span > 0.0 ? span / (text.steps.size() - 1) : 1.0;
        const int at = juce::jlimit(0, text.steps.size() - 1, juce::roundToInt((value - knob->getMinimum()) / step));
        return text.steps[at];
    }
    const double magnitude = std::abs(value);
    // Larger values show fewer decimals: 123.4 reads "123", 12.34 reads "12.3" and 1.234 reads
    // "1.23".
    const int decimals = magnitude >= 100.0 ? 0 : magnitude >= 10.0 ? 1 : 2;
    auto number = juce::String(value, decimals);
    // A tiny negative value would otherwise read "-0.00"; when nothing but zeros follows the sign,
    // the sign goes.
    if (number.startsWith("-") && number.removeCharacters("-0.").isEmpty())
        number = number.substring(1);
    return text.unit.isNotEmpty() ? number + " " + text.unit : number;
}

juce::Rectangle<float> EffectFaceplateComponent::titleBandArea() const noexcept
{
    // Where the pictures carry their band: under a border of 4 of their 240 rows, 44 rows tall.
    const auto w = static_cast<float>(getWidth());
    const auto h = static_cast<float>(getHeight());
    // The width of 1334 leaves 4 columns free at either side of 1342. On a plate of 671 by 120 the
    // band is at (2, 2), 667 wide and 22 high.
    return {w * 4.0f / 1342.0f, h * 4.0f / 240.0f, w * 1334.0f / 1342.0f, h * 44.0f / 240.0f};
}

juce::Rectangle<float> EffectFaceplateComponent::legendArea(int index) const
{
    const auto* knob = getKnob(index);
    if (knob == nullptr)
        return {};
    const auto h = static_cast<float>(getHeight());
    const auto b = knob->getBounds().toFloat();
    // A plate 100 high gives a line of 13; very low and very high plates stay at 10 and 18.
    const float lh = std::clamp(0.13f * h, 10.0f, 18.0f);
    // As wide as the gap to the neighbours on the same row leaves.
    float half = b.getWidth() / 2.0f + 1.5f * lh;
    for (int j = 0; j < getNumKnobs(); ++j)
    {
        const auto* other = getKnob(j);
        // Hidden knobs do not take up room, so a legend's width can change with the mode.
        if (j == index || other == nullptr || !other->isVisible())
            continue;
        const auto o = other->getBounds().toFloat();
        if (o.getBottom() < b.getY() || o.getY() > b.getBottom())
            continue;
        // Each legend gets half the distance between the centres less one pixel: for centres 60
        // apart that is 29 to each side, which leaves 2 pixels between the two legends.
        half = std::min(half, std::abs(o.getCentreX() - b.getCentreX()) / 2.0f - 1.0f);
    }
    // The legend is never narrower than its own knob, even when a neighbour is closer than that.
    const float width = std::max(2.0f * half, b.getWidth());
    const float x = b.getCentreX() - width / 2.0f;
    // The bottom tenth is left to the plate's edge (the next slot's chip may reach over it).
    const float floor = 0.9f * h;
    // Below the knob is the first choice, above it the second if the title band stays free.
    // Failing both, the legend sits on the floor line and may cover part of the knob.
    if (b.getBottom() + 1.0f + lh <= floor)
        return {x, b.getBottom() + 1.0f, width, lh};
    if (b.getY() - 1.0f - lh >= titleBandArea().getBottom())
        return {x, b.getY() - 1.0f - lh, width, lh};
    return {x, floor - lh, width, lh};
}

void EffectFaceplateComponent::repaintLegend(int index)
{
    const auto area = legendArea(index);
    // An unknown knob has an empty area and causes nothing. The margin of 2 takes in soft edges.
    // The shown text is part of plateArtKey, so this repaint also brings new art when the text
    // differs.
    if (!area.isEmpty())
        repaint(area.getSmallestIntegerContainer().expanded(2));
}

std::vector<ui::FaceLabel> EffectFaceplateComponent::faceLabels() const
{
    std::vector<ui::FaceLabel> labels;
    if (mSpec == nullptr || getWidth() <= 0 || getHeight() <= 0)
        return labels;
    const auto h = static_cast<float>(getHeight());
    const bool bypassed = mOwner != nullptr && mOwner->isBypassed();

    const auto band = titleBandArea();
    if (mTitle.isNotEmpty())
    {
        const auto box = band.reduced(0.02f * band.getWidth(), 0.0f);
        const auto font = ui::fontFittedToWidth(effectsview::bold(std::max(0.62f * band.getHeight(), 9.0f)),
                                                mTitle.toUpperCase(), box.getWidth(), 8.0f);
        labels.push_back({mTitle.toUpperCase(), font, box, juce::Justification::centred,
                          bypassed ? juce::Colour(0xFFC8C8C8) : juce::Colours::white});
    }

    for (int i = 0; i < getNumKnobs(); ++i)
    {
        const auto* knob = getKnob(i);
        if (!knob->isVisible())
            continue;
        const auto area = legendArea(i);
        // The same test decides the chip in paintPlateArt and the text in plateArtKey; the three
        // have to stay in step, or a value would appear without its chip or not be renewed.
        const bool showValue = knob->isMouseOverOrDragging();
        const auto text = showValue ? knobValueText(i) : knobLegend(i);
        const auto font = ui::fontFittedToWidth(effectsview::regular(std::max(0.82f * area.getHeight(), 8.0f)), text,
                                                area.getWidth() - 2.0f, 7.0f);
        labels.push_back({text, font, area, juce::Justification::centred,
                          showValue ? platecontrols::valueInk : platecontrols::legendInk});
    }

    // Modes and labels are set separately and may differ in number, so the loop stops at the
    // shorter of the two.
    for (size_t m = 0; m < mSpec->modes.size() && static_cast<int>(m) < mModeLabels.size(); ++m)
    {
        const auto box = scaledArea(mSpec->modes[m].area).reduced(2.0f, 1.0f);
        const auto& text = mModeLabels[static_cast<int>(m)];
        const auto font = ui::fontFittedToWidth(effectsview::bold(std::clamp(0.5f * box.getHeight(), 8.0f, 0.12f * h + 4.0f)),
                                                text, box.getWidth(), 7.0f);
        labels.push_back({text, font, box, juce::Justification::centred, juce::Colours::white});
    }
    return labels;
}

// Needs a spec, and a mode that comes from currentMode. A mode's own picture replaces the plate's
// as soon as it is set; if the chosen one is not valid the result is null, without another try.
const juce::Image* EffectFaceplateComponent::shownPicture(bool bypassed, int mode) const
{
    const juce::Image* picture = bypassed ? mSpec->faceBypassed : mSpec->faceActive;
    if (!mSpec->modes.empty())
    {
        const auto& modeSpec = mSpec->modes[static_cast<size_t>(mode)];
        if (const auto* own = bypassed ? modeSpec.faceBypassed : modeSpec.faceActive; own != nullptr)
            picture = own;
    }
    return picture != nullptr && picture->isValid() ? picture : nullptr;
}

bool EffectFaceplateComponent::coversItsBounds() const
{
    if (mSpec == nullptr)
        return false;
    // The plate must have both of its pictures for this to hold. A mode may lack its own, since
    // shownPicture then falls back on the plate's.
    const auto covers = [](const juce::Image* picture)
    { return picture != nullptr && effectsview::isOpaquePlatePicture(*picture); };
    if (!covers(mSpec->faceActive) || !covers(mSpec->faceBypassed))
        return false;
    return std::all_of(mSpec->modes.begin(), mSpec->modes.end(),
                       [&](const FaceplateModeSpec& mode)
                       {
                           return (mode.faceActive == nullptr || covers(mode.faceActive)) &&
                                  (mode.faceBypassed == nullptr || covers(mode.faceBypassed));
                       });
}

// Sums up what paintPlateArt shows, so that the kept image is made again when the key differs.
// Whatever is newly drawn there has to be mixed in here, or the plate would go on showing the old
// art. The meter's level is left out because the needle is drawn apart from the image.
std::uint64_t EffectFaceplateComponent::plateArtKey(const juce::Image* picture, bool bypassed, int mode) const
{
    using ui::mixLayerKey;
    auto key = mixLayerKey(ui::layerKeySeed, picture != nullptr ? ui::layerKeyOf(*picture) : 0);
    key = mixLayerKey(key, reinterpret_cast<std::uintptr_t>(mSpec));
    // Two facts share one number: 0 to 3, with 1 for bypassed and 2 for loaded assets.
    key = mixLayerKey(key, (bypassed ? 1u : 0u) | (MachineAssets::isLoaded() ? 2u : 0u));
    key = mixLayerKey(key, static_cast<std::uint64_t>(mode));
    key = mixLayerKey(key, static_cast<std::uint64_t>(mTitle.hashCode64()));
    for (int i = 0; i < getNumKnobs(); ++i)
    {
        const auto* knob = getKnob(i);
        const bool showValue = knob->isVisible() && knob->isMouseOverOrDragging();
        key = mixLayerKey(key, (knob->isVisible() ? 1u : 0u) | (showValue ? 2u : 0u));
        // The text is mixed in and not the value, so changes too small to alter the text keep the
        // image: 0.501 and 0.502 both read "50 %" on a mix knob.
        if (knob->isVisible())
            key = mixLayerKey(key, static_cast<std::uint64_t>((showValue ? knobValueText(i) : knobLegend(i)).hashCode64()));
    }
    for (const auto& label : mModeLabels)
        key = mixLayerKey(key, static_cast<std::uint64_t>(label.hashCode64()));
    if (const auto* vu = mSpec->vuMeter; vu != nullptr)
        for (const float v : {vu->pivotX, vu->pivotY, vu->length, vu->angleLow, vu->angleHigh, vu->dbLow, vu->dbHigh})
            key = mixLayerKey(key, ui::layerKeyBits(v));
    return key;
}

void EffectFaceplateComponent::paintPlateArt(juce::Graphics& g, const juce::Image* picture, bool bypassed, int mode) const
{
    const auto w = static_cast<float>(getWidth());
    const auto h = static_cast<float>(getHeight());
    if (picture != nullptr)
        effectsview::drawPlatePicture(g, *picture, {0.0f, 0.0f, w, h});

    // The title band in the picture's own colour, carrying the name the picker lists.
    if (mTitle.isNotEmpty())
    {
        auto bandColour = juce::Colour(0xFF3D6EA0);
        // Takes one pixel from the band itself: in a picture of 1342 by 240 it is the one at (13,
        // 24), inside the band's rows 4 to 48.
        if (picture != nullptr)
            bandColour = picture->getPixelAt(picture->getWidth() / 100, picture->getHeight() / 10);
        // A bypassed plate keeps the picture's colour and is only made opaque; an active one has
        // it adapted to the white title.
        g.setColour(bypassed ? bandColour.withAlpha(static_cast<juce::uint8>(0xFF))
                             : platecontrols::bandForWhiteText(bandColour));
        g.fillRect(titleBandArea());
    }

    // The mode buttons, the current one lit.
    for (size_t m = 0; m < mSpec->modes.size(); ++m)
        platecontrols::paintButton(g, scaledArea(mSpec->modes[m].area), static_cast<int>(m) == mode);

    platecontrols::paintBypassSwitch(g, scaledArea(mSpec->bypassArea), !bypassed);

    // Under a knob that is hovered or held, its value on a dark chip instead of its legend.
    for (int i = 0; i < getNumKnobs(); ++i)
        if (const auto* knob = getKnob(i); knob->isVisible() && knob->isMouseOverOrDragging())
        {
            g.setColour(platecontrols::valueChip);
            g.fillRoundedRectangle(legendArea(i), 3.0f);
        }
    // The labels come after band, buttons and chips, because they are written on top of all three.
    for (const auto& label : faceLabels())
        ui::drawFaceLabel(g, label);

    // The dial is drawn under the same condition as the needle in paint, so neither appears
    // without the other.
    if (const auto* vu = mSpec->vuMeter; vu != nullptr && vu->needle != nullptr && vu->needle->isValid() &&
                                         vu->needle->getHeight() > 0 && w > 0.0f && h > 0.0f)
        paintMeterFace(g, *vu);
}

void EffectFaceplateComponent::paint(juce::Graphics& g)
{
    if (mSpec == nullptr)
        return;
    const auto w = static_cast<float>(getWidth());
    const auto h = static_cast<float>(getHeight());
    const int mode = currentMode();
    // Mode, bypass and picture are read once, so the key and the art made from them agree within
    // one paint.
    const bool bypassed = mOwner != nullptr && mOwner->isBypassed();
    const auto* picture = shownPicture(bypassed, mode);

    // Everything up to the meter's needle stays as it is between paints: over an opaque picture
    // it is one opaque image at the size the plate is shown at, made again when what it shows
    // changes, and copied at every paint.
    const auto art = [&](juce::Graphics& target) { paintPlateArt(target, picture, bypassed, mode); };
    if (picture != nullptr && effectsview::isOpaquePlatePicture(*picture))
        mArtLayer.draw(g, this, getLocalBounds(), plateArtKey(picture, bypassed, mode), art, true);
    else
    {
        // Nothing under an opaque plate is painted; without its picture it covers its bounds still.
        if (isOpaque())
            g.fillAll(juce::Colour(0xFF141414));
        // Without an opaque picture the art is drawn straight to the screen at each paint, since
        // what lies beneath may show through.
        art(g);
    }

    if (const auto* vu = mSpec->vuMeter; vu != nullptr && vu->needle != nullptr && vu->needle->isValid() &&
                                         vu->needle->getHeight() > 0 && w > 0.0f && h > 0.0f)
    {
        const auto pw = static_cast<float>(vu->needle->getWidth());
        const auto ph = static_cast<float>(vu->needle->getHeight());
        // The level's place on the scale, held to its ends: with -20 to 10 dB, a level of -5 gives
        // 0.5 and one of 20 gives 1. An empty or reversed scale leaves the needle at its low end.
        const float t =
            vu->dbHigh > vu->dbLow ? std::clamp((mMeterDb - vu->dbLow) / (vu->dbHigh - vu->dbLow), 0.0f, 1.0f) : 0.0f;
        const float angle = vu->angleLow + (vu->angleHigh - vu->angleLow) * t;
        // Makes the needle's picture as high as its length on the plate: a picture 300 high, with
        // length 0.5 on a plate of 240, is scaled by 0.4.
        const float s = vu->length * h / ph;
        // Puts the resampling quality back at the end of the block, so the displays below are not
        // drawn with the needle's setting.
        const juce::Graphics::ScopedSaveState state(g);
        g.setImageResamplingQuality(juce::Graphics::mediumResamplingQuality);
        // The order matters: after scaling, the needle's pivot is moved to the origin, turned
        // there and then moved to the plate's pivot. Turned any earlier, the needle would swing
        // about the corner of its picture.
        g.drawImageTransformed(*vu->needle, juce::AffineTransform::scale(s)
                                                .translated(-vu->needlePivotX * pw * s, -vu->needlePivotY * ph * s)
                                                .rotated(angle)
                                                .translated(vu->pivotX * w, vu->pivotY * h));
    }

    const auto lcd = [&](juce::Rectangle<float> fraction, juce::String (EffectFaceplateOwner::*text)() const, float factor)
    {
        const auto area = scaledArea(fraction);
        // The size tests are negated so that a size that is not a number is skipped as well.
        // Nothing is drawn until the assets are loaded.
        if (mOwner == nullptr || !(area.getWidth() > 0.0f) || !(area.getHeight() > 0.0f) || !MachineAssets::isLoaded())
            return;
        effectsview::LcdLook look;
        look.textPad = 0.24f;
        look.marker = 0.3f;
        look.textHeight = factor;
        effectsview::paintFaceplateLcd(g, area, (mOwner->*text)(), look, mReadOnly);
    };
    // The texts are asked of the owner at each paint and are not part of the kept art, so a plain
    // repaint is enough to show a new one.
    lcd(mSpec->sidechainArea, &EffectFaceplateOwner::sidechainText, sidechainTextFactor);
    lcd(mSpec->choiceArea, &EffectFaceplateOwner::choiceText, choiceTextFactor);
}

void EffectFaceplateComponent::paintOverChildren(juce::Graphics& g)
{
    // This runs after the knobs have been painted, so the badges lie on top of them.
    if (mAssignController == nullptr || !mAssignController->isAssignMode())
        return;
    for (const auto& knob : mKnobs)
        paintAssignBadge(g, knob->assignLabel, knob->assignState, 0, knob->getBounds().toFloat());
}

//==============================================================================
void EffectFaceplateComponent::mouseUp(const juce::MouseEvent& event)
{
    const int flags = event.mods.getRawFlags();
    // The mask passes when bit 0x10 is set and bits 0x20 and 0x02 are clear: 0x11 passes, 0x12
    // does not. A press that became a drag is no click, and a read-only plate ignores even the
    // click that selects it.
    if ((flags & 0x32) != 0x10 || event.mouseWasDraggedSinceMouseDown() || mReadOnly || mSpec == nullptr)
        return;
    const auto point = event.position;

    if (areaContains(scaledArea(mSpec->bypassArea), point))
    {
        // The click is used up even without an owner, so it never falls through to the areas
        // tested below.
        if (mOwner != nullptr)
        {
            mOwner->toggleBypass();
            repaint();
        }
        return;
    }
    for (size_t i = 0; i < mSpec->modes.size(); ++i)
        if (areaContains(scaledArea(mSpec->modes[i].area), point))
        {
            if (mOwner != nullptr)
            {
                // The owner changes its mode first, because updateKnobVisibility asks it for the
                // current one.
                mOwner->modeClicked(static_cast<int>(i));
                updateKnobVisibility();
                repaint();
            }
            return;
        }
    const auto lcdClick = [&](juce::Rectangle<float> fraction, void (EffectFaceplateOwner::*report)(juce::Rectangle<int>))
    {
        const auto area = scaledArea(fraction);
        if (!areaContains(area, point))
            return false;
        // The owner gets the display's area in whole screen pixels, not in plate coordinates.
        if (mOwner != nullptr)
            (mOwner->*report)(localAreaToGlobal(roundedEdges(area)));
        return true;
    };
    // The second display is tried only when the first did not take the click, so at most one of
    // them reports it.
    if (lcdClick(mSpec->sidechainArea, &EffectFaceplateOwner::sidechainClicked)
        || lcdClick(mSpec->choiceArea, &EffectFaceplateOwner::choiceClicked))
        return;
    // A click that hit no element selects the plate.
    if (mOwner != nullptr)
        mOwner->select();
}

juce::Rectangle<int> EffectFaceplateComponent::needleRepaintArea() const
{
    if (mSpec == nullptr || mSpec->vuMeter == nullptr)
        return {};
    const auto& vu = *mSpec->vuMeter;
    const auto w = static_cast<float>(getWidth());
    const auto h = static_cast<float>(getHeight());
    // Reaches 1.6 needle lengths to the sides and up, and a quarter of that down. With a needle
    // length of 100 this is 160 and 40, which takes in the whole dial from meterFaceArea; the
    // result is cut to the plate.
    const float g = 1.6f * vu.length * h;
    const auto area = juce::Rectangle<float>::leftTopRightBottom(vu.pivotX * w - g, vu.pivotY * h - g,
                                                                 vu.pivotX * w + g, vu.pivotY * h + 0.25f * g)
                          .getIntersection(getLocalBounds().toFloat());
    return roundedEdges(area);
}

void EffectFaceplateComponent::timerCallback()
{
    // While the plate is not showing, the last level stays, and the first tick after it shows
    // again catches up.
    if (mSpec == nullptr || mSpec->vuMeter == nullptr || mOwner == nullptr || !isShowing())
        return;
    const float level = mOwner->meterDb();
    // Compared with the last level taken over and not the last one read, so a slow drift adds up
    // until it counts. The negation also drops a reading that is not a number.
    if (!(std::abs(level - mMeterDb) >= meterStepDb))
        return;
    mMeterDb = level;
    const auto area = needleRepaintArea();
    if (area.isEmpty())
        return;
    ++mMeterRepaints;
    // Only the needle's surroundings are marked. The art's key does not depend on the level, so an
    // opaque plate is copied from its kept image and not built again.
    repaint(area);
}

//==============================================================================
juce::String EffectFaceplateComponent::knobHelpId(int index) const
{
    if (mSpec == nullptr || index < 0 || index >= static_cast<int>(mSpec->knobs.size()))
        return {};
    const auto& d = mSpec->knobs[static_cast<size_t>(index)];
    // The roles are answered before the key is looked at, so such knobs share one help entry
    // whatever their key is.
    if (d.role == 2)
        return "effect.dry-wet";
    if (d.role == 1)
        return "effect.wet-dry";
    auto key = d.key;
    // Numbered bands get a "#" before the number: "band3" becomes "band#3", while "band" and
    // "bandwidth" stay as they are.
    if (key.startsWith("band") && key.length() > 4 && key.substring(4).containsOnly("0123456789"))
        key = "band#" + key.substring(4);
    // Goes from the particular to the general: help for this effect's knob, then for the key in
    // any effect, then for knobs at large.
    if (mEffectTypeId.isNotEmpty() && help::hasHelpForTarget("effect." + mEffectTypeId + "." + key))
        return "effect." + mEffectTypeId + "." + key;
    if (help::hasHelpForTarget("effect.param." + key))
        return "effect.param." + key;
    return "effect.param";
}

HelpTarget EffectFaceplateComponent::helpTargetAt(juce::Point<int> point) const
{
    if (mSpec == nullptr || !getLocalBounds().contains(point))
        return {};
    const auto p = point.toFloat();
    // The knobs come first because they lie on top of the plate. Hidden ones are passed over, so
    // the place of a knob from another mode gives the help of what is seen there.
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
    // Tested after the buttons and displays because the needle's area is wide and may reach over
    // them.
    if (mSpec->vuMeter != nullptr)
        if (const auto needle = needleRepaintArea(); needle.contains(point))
            return {"effect.vu-meter", needle};
    // Elsewhere on the plate the help is that of the effect itself, with an empty id when no
    // effect type is set.
    return {mEffectTypeId.isNotEmpty() ? "effect." + mEffectTypeId : juce::String(), getLocalBounds()};
}
} // namespace ovra::ui
