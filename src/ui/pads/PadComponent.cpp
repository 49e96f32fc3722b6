/*
 * Keeps one pad's label, lights, spinner and flashes in step with the model and the assign
 * controller. Changes come in through the value tree callbacks, the assign callbacks and the
 * setters, are stored in members, and end in a repaint that draws from those members. The
 * parameters and the listened tree are rebound together, so callbacks belong to the pad on show.
 * Bank and position give the absolute pad number, so a bank change has to redo what was derived
 * from it: the label, the component ID and the assign target.
 */
#include "ui/pads/PadComponent.h"

#include "controls/assign/PadAssignAddress.h"
#include "model/BankMultiMode.h"
#include "model/IPadManager.h"
#include "model/Identifiers.h"
#include "model/PadNumbering.h"
#include "model/PadParameters.h"
#include "padedit/SampleSourceLabels.h"
#include "ui/kit/MachineAssets.h"
#include "ui/kit/RepaintAround.h"
#include "ui/pads/PadLabelWrap.h"

namespace ovra::ui
{
namespace
{
// Starts at the node itself and climbs to the root, so the instrument node and anything nested
// below it count. An invalid tree gives false.
bool isInsideInstrument(juce::ValueTree tree)
{
    for (; tree.isValid(); tree = tree.getParent())
        if (tree.hasType(ovra::ids::padInstrument))
            return true;
    return false;
}

// Gives an invalid tree when there is no manager, the pad number is out of range or the pad has no
// instrument child; callers test isValid().
juce::ValueTree instrumentOf(const ovra::IPadManager* padManager, int pad)
{
    if (padManager == nullptr || !ovra::isValidPadNumber(pad))
        return {};
    return padManager->padParameters(pad).getTree().getChildWithName(ovra::ids::padInstrument);
}
} // namespace

PadComponent::PadComponent(ovra::PadParameters& parameters, int position, int bank,
                           ovra::ISampleLoader* sampleLoader, ovra::IPadManager* padManager)
    : mParameters(&parameters)
    , mPosition(position)
    , mBank(bank)
    , mSampleLoader(sampleLoader)
    , mPadManager(padManager)
{
    mKeyHint.placement = 1;
    setComponentID("pad_" + juce::String(mPosition) + "_" + juce::String(mBank));
    setMouseCursor(juce::MouseCursor::PointingHandCursor);
    // The shadow of a raised pad falls outside its bounds, so painting must not be clipped to
    // them.
    setPaintingIsUnclipped(true);
    refreshLabel();
    // The input handlers use this timer without a null check, so it has to exist before the first
    // event.
    mLongPressTimer = std::make_unique<LongPressTimer>([this] { longPressFired(); });
    listenTo(parameters.getTree());
}

PadComponent::~PadComponent()
{
    listenTo({});
    mAssign.detach(*this);
    stopTimer();
}

void PadComponent::setPadParameters(ovra::PadParameters& parameters, int bank)
{
    // Parameters and bank are set before refreshLabel and recomputeControlAddress, which read
    // them. Position 2 moves from pad 10 in bank 1 to pad 18 in bank 2, and its assign target must
    // move with it.
    mParameters = &parameters;
    mBank = bank;
    listenTo(parameters.getTree());
    refreshLabel();
    setComponentID("pad_" + juce::String(mPosition) + "_" + juce::String(mBank));
    recomputeControlAddress();
    repaint();
}

void PadComponent::detachPadParameters()
{
    // The stored label keeps its text until the next refresh, while formatLabel gives an empty
    // string as long as there are no parameters.
    listenTo({});
    mParameters = nullptr;
}

void PadComponent::listenTo(const juce::ValueTree& tree)
{
    // JUCE registers a listener with the ValueTree object, not with the data it shares, so adding
    // and removing both go through this member. An invalid tree ends the listening.
    mTree.removeListener(this);
    mTree = tree;
    mTree.addListener(this);
}

void PadComponent::setMidiAssignController(ovra::MidiAssignController* controller)
{
    mAssign.setTarget(*this, *this, controller,
                      ovra::assignTargets::describeDeskTarget(controller, mPosition, absolutePad()));
}

void PadComponent::recomputeControlAddress()
{
    auto* controller = mAssign.controller();
    mAssign.setTarget(*this, *this, controller,
                      ovra::assignTargets::describeDeskTarget(controller, mPosition, absolutePad()));
}

void PadComponent::refreshAssignBadge()
{
    mAssign.refresh(*this);
}

void PadComponent::assignStateChanged()
{
    recomputeControlAddress();
}

void PadComponent::assignStatus(const juce::String&, bool)
{
    refreshAssignBadge();
}

//==============================================================================
juce::String PadComponent::formatLabel() const
{
    if (mParameters == nullptr)
        return {};
    // While the bank's multi mode is active, its pads take their sample name from the source pad.
    // With eight pads per bank, source pad 3 of bank 1 is pad 11.
    const ovra::PadParameters* source = mParameters;
    if (mPadManager != nullptr)
        if (const auto* multi = mPadManager->bankMultiMode(mBank);
            multi != nullptr && multi->getActiveMode() != 0)
            source = &mPadManager->padParameters(mBank * ovra::padsPerBank + multi->getSourcePad());

    // A sample comes first, then an instrument, then the pad's own coordinate. The instrument is
    // looked up on this pad even when the sample comes from the source pad.
    juce::String name;
    if (source->sampleIdSnapshot().isNotEmpty())
    {
        name = source->getPadName();
        if (name.isEmpty())
            name = ovra::padSourceLabel(*source);
    }
    else if (const auto instrument = instrumentOf(mPadManager, absolutePad()); instrument.isValid())
    {
        name = instrument.getChildWithName(ovra::ids::hostedPlugin)
                   .getProperty(ovra::ids::pluginName)
                   .toString();
        if (name.isEmpty())
            name = "Instrument";
    }
    else
    {
        // Bank 0, position 0 reads "A1"; bank 2, position 4 reads "C5".
        name = juce::String::charToString(static_cast<juce::juce_wchar>('A' + mBank)) +
               juce::String(mPosition + 1);
    }
    // The 8 pixels are the 4 pixel margins that paintLabel leaves on either side. Wrapping depends
    // on the width, which is why resized() refreshes the label.
    return ovra::ui::wrapPadLabel(name, ovra::ui::MachineAssets::regularFont(labelFontHeight),
                              (float)(getWidth() - 8));
}

void PadComponent::refreshLabel()
{
    mLabel = formatLabel();
    // CR LF pairs are replaced before lone CRs; the other way round each pair would make two line
    // breaks.
    mLabelLines = juce::StringArray::fromLines(mLabel.replace("\r\n", "\n").replaceCharacter('\r', '\n'));
    if (mLabel.isEmpty())
        mLabelLines.clear();
    mHasInstrument = instrumentOf(mPadManager, absolutePad()).isValid();
}

void PadComponent::resized()
{
    refreshLabel();
}

bool PadComponent::isMultiModeSource() const
{
    if (mPadManager == nullptr)
        return false;
    const auto* multi = mPadManager->bankMultiMode(mBank);
    return multi != nullptr && multi->getActiveMode() != 0 && multi->getSourcePad() == mPosition;
}

//==============================================================================
void PadComponent::valueTreePropertyChanged(juce::ValueTree&, const juce::Identifier& property)
{
    if (property == ovra::ids::sampleId || property == ovra::ids::padName ||
        property == ovra::ids::sampleSource)
    {
        refreshLabel();
        repaint();
        // Other pads of the bank show this pad's name but listen to their own trees, so they learn
        // of the change through this call.
        if (onLabelsChanged && isMultiModeSource())
            onLabelsChanged();
        return;
    }
    if (property != ovra::ids::loading)
        return;
    // The tree itself, not the parameters' mirror of it: the mirror hears of the change through
    // a listener of its own, which may be called after this one.
    const bool loading = mParameters != nullptr && static_cast<bool>(mTree.getProperty(ovra::ids::loading));
    // Writing the same state again must not restart the arc.
    if (loading == mLoading)
        return;
    mLoading = loading;
    if (loading)
    {
        mSpinnerAngle = 0.0f;
        startTimer(spinnerIntervalMs);
    }
    else
    {
        stopTimer();
    }
    repaint();
}

void PadComponent::valueTreeChildAdded(juce::ValueTree& parent, juce::ValueTree& child)
{
    // JUCE reports a removal after the child has left its parent, so the child's own chain no
    // longer leads to the instrument. Checking the parent too catches nested nodes in that case.
    if (isInsideInstrument(child) || isInsideInstrument(parent))
    {
        refreshLabel();
        repaint();
    }
}

void PadComponent::valueTreeChildRemoved(juce::ValueTree& parent, juce::ValueTree& child, int)
{
    valueTreeChildAdded(parent, child);
}

void PadComponent::timerCallback()
{
    constexpr float twoPi = 6.2831855f;
    // A step is 12 degrees, so 30 ticks of 33 ms make one turn in about a second.
    mSpinnerAngle += 0.20944f;
    if (mSpinnerAngle > twoPi)
        mSpinnerAngle -= twoPi;
    repaint();
}

//==============================================================================
void PadComponent::setPressed(bool pressed)
{
    if (pressed == mPressed)
        return;
    // A pad is sunk while pressed or lit. Releasing a pad that is still lit changes nothing on
    // screen, so the repaint is skipped.
    const bool wasSunk = mPressed || mLit;
    mPressed = pressed;
    if ((mPressed || mLit) != wasSunk)
        repaintShadowArea();
}

void PadComponent::setActiveLit(bool lit)
{
    if (lit == mLit)
        return;
    mLit = lit;
    if (!mPressed)
        repaintShadowArea();
}

void PadComponent::repaintShadowArea()
{
    // The shadow reaches past the bounds, so repaint() alone would leave its traces behind. A pad
    // of 100 x 80 gives 13 + 2 = 15 pixels around it.
    ovra::ui::repaintAround(*this, juce::roundToInt(0.16f * (float)juce::jmin(getWidth(), getHeight())) + 2);
}

// The timer's callback keeps a reference to `flag`, so it has to be a member that outlives the
// call. Replacing the timer destroys the running one, whose end would otherwise cut the new flash
// short.
void PadComponent::startFlash(bool& flag, std::unique_ptr<LongPressTimer>& timer, int durationMs)
{
    flag = true;
    repaint();
    timer = std::make_unique<LongPressTimer>(
        [this, &flag]
        {
            flag = false;
            repaint();
        });
    timer->startTimer(juce::jmax(durationMs, 1));
}

void PadComponent::flashHighlight(int durationMs)
{
    startFlash(mHighlightOn, mHighlightTimer, durationMs);
}

void PadComponent::flashReject(int durationMs)
{
    startFlash(mRejectOn, mRejectTimer, durationMs);
}
} // namespace ovra::ui
