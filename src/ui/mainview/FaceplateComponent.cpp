/*
 * Joins the upper and lower faces through callbacks and one shared pad press rule, then splits the
 * plate's area between them. The frame timer drives takePadHits(), and an activity tick decides
 * after each round whether it goes on. Visibility events from this component and its ancestors all
 * end in followShown(), which tells the faces only about changes. The label scale and portrait
 * setters store their flag and end in resized(), where the split is worked out. paint() draws the
 * plate from a cached layer whose key covers the custom background and the stock texture.
 */
#include "ui/mainview/FaceplateComponent.h"

#include "engine/AudioEngine.h"
#include "model/BankMultiMode.h"
#include "model/PadManager.h"
#include "ui/face/MachinePlate.h"
#include "ui/kit/ButtonComponent.h"
#include "ui/kit/MachineAssets.h"
#include "ui/kit/MachinePalette.h"

#include <algorithm>

namespace ovra::ui::mainview
{
FaceplateComponent::FaceplateComponent(const FaceServices& services)
    : mServices(services)
{
    setComponentID("faceplate");
    auto& engine = mServices.engine;
    // Construction follows the dependencies: the press modes take references to the upper face,
    // the repeat state and the lower face's pad grid, and the rule takes the press modes, so each
    // must exist before the next is made.
    mPadRepeat = std::make_unique<ovra::ui::PadRepeatState>(engine, mServices.sequencer, mServices.pads);
    mTop = std::make_unique<FaceTopComponent>(services);
    mBottom = std::make_unique<FaceBottomComponent>(services);
    mPressModes = std::make_unique<FacePadPressModes>(*mTop, *mPadRepeat, mBottom->padGrid(), mServices.pads);
    mPressRule = std::make_unique<ovra::PadPressRule>(*mPressModes);
    installHooks();
    mBottom->padGrid().setPressRule(mPressRule.get());
    engine.setPadPressRule(mPressRule.get());
    startTimer(padHitTickMs);
    mPadHitTick.attach(&mServices.wake);
    mTop->tapButton = &mBottom->tapRepeatKey();

    auto& performance = mTop->performance();
    mBottom->onModeMirrorPressed = [this] { mTop->performanceMode().cycleFaderMode(); };
    performance.onModeLedsChanged = [this](std::array<bool, 4> lit)
    {
        for (int i = 0; i < 4; ++i)
            mBottom->mirrorLamp(i).setLit(lit[static_cast<size_t>(i)]);
    };
    // The callback is called once by hand because it was installed after the section was built;
    // without this the mirror lamps would wait for the next mode change to show the current state.
    performance.onModeLedsChanged(performance.modeLampStates());

    addAndMakeVisible(*mTop);
    addAndMakeVisible(*mBottom);
}

FaceplateComponent::~FaceplateComponent()
{
    // Every outside route into this object is cut before its parts go: ancestor listeners, timer,
    // wake, and the raw rule pointers held by the engine and the pad grid. The lower face is freed
    // while the upper still exists, since its hooks call into the upper one, and the rule goes
    // before the modes it refers to.
    unwatchAncestors();
    stopTimer();
    mPadHitTick.attach(nullptr);
    mServices.engine.setPadPressRule(nullptr);
    mBottom->padGrid().setPressRule(nullptr);
    mBottom.reset();
    mTop.reset();
    mPressRule.reset();
    mPressModes.reset();
    mPadRepeat.reset();
}

void FaceplateComponent::installHooks()
{
    auto& top = *mTop;
    auto& panel = top.masterControl();
    auto& grid = mBottom->padGrid();
    auto& pads = mServices.pads;

    mBottom->editEngagedProvider = [&top]
    { return top.screenMode().mode == frontpanel::ScreenModeManager::songMode && top.songEditor().active; };

    top.performanceMode().onMultiModeChanged = [&top, &pads, &grid]
    {
        // The section reads the active bank's multi state again and lights its lamp.
        top.performance().bankChanged(pads.getActiveBank());
        grid.refreshPadLabels();
    };
    panel.services.pads.padFlashCallback = [&pads, &grid](int absolutePad)
    {
        // Pads are numbered across banks of eight: pad 19 is pad 3 of bank 2 and flashes only
        // while bank 2 is active. The sign test is needed because -1 / 8 is 0 in C++, which would
        // pass for bank 0 and then ask for pad -1.
        if (absolutePad >= 0 && absolutePad / 8 == pads.getActiveBank())
            if (auto* pad = grid.pad(absolutePad % 8))
                pad->flashHighlight(750);
    };

    mBottom->onRepeatPressed = [this] { mPadRepeat->arm(); };
    mBottom->onRepeatReleased = [this] { mPadRepeat->disarm(); };
    mBottom->onTapTempo = [&panel] { panel.tapTempo(); };
}

bool FaceplateComponent::faceTakesPadHits()
{
    if (mTop == nullptr)
        return false;
    // Live erase and the panel's pick take MIDI notes on the message thread.
    return mPressModes->erasing() || mPressModes->panelPickHeld();
}

void FaceplateComponent::timerCallback()
{
    // The hits are taken first, so the tick that finds the gesture over still switches
    // interception off and polls once more before the timer may sleep.
    takePadHits();
    // While a gesture takes the hits the tick goes on; after it, once the switch is off and what
    // came meanwhile is handed over, it sleeps.
    mPadHitTick.tickEnded(faceTakesPadHits());
}

void FaceplateComponent::parentHierarchyChanged()
{
    // A new parent anywhere above changes the chain, so the listeners are rebuilt before
    // visibility is judged again.
    watchAncestors();
    followShown();
}

void FaceplateComponent::visibilityChanged()
{
    followShown();
}

void FaceplateComponent::componentVisibilityChanged(juce::Component&)
{
    followShown();
}

void FaceplateComponent::componentBeingDeleted(juce::Component& component)
{
    component.removeComponentListener(this);
    // Entries whose component is already gone are dropped along with the one being deleted.
    mWatchedAncestors.erase(std::remove_if(mWatchedAncestors.begin(), mWatchedAncestors.end(),
                                           [&component](const auto& watched)
                                           { return watched == nullptr || watched.getComponent() == &component; }),
                            mWatchedAncestors.end());
}

void FaceplateComponent::watchAncestors()
{
    unwatchAncestors();
    for (auto* ancestor = getParentComponent(); ancestor != nullptr; ancestor = ancestor->getParentComponent())
    {
        ancestor->addComponentListener(this);
        mWatchedAncestors.emplace_back(ancestor);
    }
}

void FaceplateComponent::unwatchAncestors()
{
    for (auto& watched : mWatchedAncestors)
        if (auto* ancestor = watched.getComponent())
            ancestor->removeComponentListener(this);
    mWatchedAncestors.clear();
}

void FaceplateComponent::followShown()
{
    // The outermost component's own visibility is left aside: a window not yet put on the
    // screen still runs its machine (and one that is hidden is the shell's business).
    bool shown = isVisible();
    // The walk ends at the first hidden ancestor or just before the outermost one. With a single
    // parent the body never runs and only this component's own flag counts.
    for (auto* ancestor = getParentComponent(); shown && ancestor != nullptr && ancestor->getParentComponent() != nullptr;
         ancestor = ancestor->getParentComponent())
        shown = ancestor->isVisible();
    if (shown == mFacesShown)
        return;
    mFacesShown = shown;
    mTop->setShown(shown);
    mBottom->setShown(shown);
}

void FaceplateComponent::takePadHits()
{
    auto& engine = mServices.engine;
    // The switch is set on every tick, on or off, and ahead of the poll, so the poll runs under
    // the current gesture state.
    engine.setPadPressInterception(faceTakesPadHits());
    engine.pollPadActivity();
}

void FaceplateComponent::setLabelScale(bool large)
{
    if (large == largeLabels)
        return;
    largeLabels = large;
    mTop->setLabelScale(large);
    if (mBottom->largeLabels != large)
    {
        mBottom->largeLabels = large;
        mBottom->bankSelector().setLabelScale(large);
        mBottom->resized();
        mBottom->repaint();
    }
    // The split itself depends on the label size, so both faces need new bounds: large labels fix
    // the lower face at 122 and give the upper the rest, normal ones fix the upper at 628.
    resized();
}

void FaceplateComponent::setPortraitLayout(bool newPortrait)
{
    if (newPortrait == portrait)
        return;
    portrait = newPortrait;
    // Only leaving portrait is passed on here; entering it needs the pad size and gap, which
    // resized() works out from the bounds.
    if (!portrait)
    {
        mTop->setPortraitLayout(false, 0);
        mBottom->setPortraitLayout(false, 0, 0);
    }
    resized();
}

void FaceplateComponent::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    if (!portrait)
    {
        auto area = getLocalBounds();
        area.removeFromTop(juce::jmin(11, area.getHeight()));
        area.removeFromBottom(juce::jmin(7, area.getHeight()));
        area.removeFromLeft(juce::jmin(32, area.getWidth()));
        area.removeFromRight(juce::jmin(32, area.getWidth()));
        if (largeLabels)
        {
            mBottom->setBounds(area.removeFromBottom(juce::jmin(122, area.getHeight())));
            mTop->setBounds(area);
        }
        else
        {
            mTop->setBounds(area.removeFromTop(juce::jmin(628, area.getHeight())));
            mBottom->setBounds(area);
        }
        return;
    }
    // Traced for 700 x 1200: available is 1186, contentWidth 680 and extra 260. The pad size 161
    // is capped at 118, so grow is 34 and rest 192; 48 of that is held back, leaving 144 and a gap
    // of 36. The lower face is 396 high from y 796, the upper 754 high from y 6, and the gap of 36
    // lies between them.
    const int top = juce::jmin(h, 6);
    const int available = h - top - juce::jmin(h - top, 8);
    const int contentWidth = juce::jmax(w - 20, 0);
    const int extra = juce::jmax(available - 926, 0);
    const int p = juce::jlimit(84, 118, (contentWidth - 36) / 4);
    // Growth is capped at half the spare height because it is counted twice below, so rest cannot
    // go negative. At or under 926 available there is no growth and no gap.
    const int grow = juce::jmin(p - 84, extra / 2);
    int rest = extra - 2 * grow;
    rest = juce::jmax(0, rest - 2 * juce::jmin(juce::jmax(rest / 2, 0), 24));
    const int gap = rest / 4;
    const int lowerHeight = juce::jmin(available, 292 + 2 * grow + gap);
    mBottom->setPortraitLayout(true, 84 + grow, gap);
    mBottom->setBounds(10, top + available - lowerHeight, contentWidth, lowerHeight);
    const int above = available - lowerHeight;
    const int upperHeight = above - juce::jmin(above, gap);
    // The gap is handed over before the bounds, so a resized() set off by setBounds() comes after
    // it.
    mTop->setPortraitLayout(true, gap);
    mTop->setBounds(10, top, contentWidth, upperHeight);
}

void FaceplateComponent::paint(juce::Graphics& g)
{
    // The buttons' faces a resize made stale are rendered side by side before the face's parts
    // paint, which then only copy them.
    std::vector<ovra::ui::PendingLayerRender> pending;
    // This runs even when the plate is suppressed, since the child components still paint their
    // buttons.
    ovra::ui::prepareButtonFaces(g, *this, pending);
    ovra::ui::renderLayersTogether(pending);
    if (suppressBackground)
        return;
    const auto& stock = ovra::ui::MachineAssets::backgroundTexture();
    // Zero stands for no custom background when no key function is installed.
    const auto custom = backgroundKey ? backgroundKey() : std::uint64_t{0};
    auto key = ovra::ui::mixLayerKey(ovra::ui::layerKeySeed, custom);
    key = ovra::ui::mixLayerKey(key, ovra::ui::layerKeyOf(stock));
    mPlateLayer.draw(
        g, this, getLocalBounds(), key,
        [this, &stock](juce::Graphics& plate)
        {
            // A painter that returns false falls through to the stock plate; one that drew gets
            // the wash laid over its picture.
            if (backgroundPainter && backgroundPainter(plate, getLocalBounds()))
            {
                plate.fillAll(ovra::ui::palette::plateWash);
                return;
            }
            // The stock plate, the texture resampled across the whole face, is drawn in bands of
            // rows side by side: a resize makes it again at the new scale. Where the texture's
            // format and the scale allow, the bands fill its rows straight away, every pixel.
            const auto transform = mPlateLayer.renderTransform();
            const auto bounds = getLocalBounds();
            if (ovra::ui::fillsStockPlateRows(mPlateLayer.image().getFormat(), stock, transform))
            {
                mPlateLayer.fillEveryRowInBands(
                    [&stock, transform, bounds](const juce::Image::BitmapData& rows, int top, int bottom)
                    { ovra::ui::fillStockPlateRows(rows, top, bottom, bounds, stock, transform); });
                ++mPlateRowFills;
                return;
            }
            mPlateLayer.drawInBands([&stock, bounds](juce::Graphics& band)
                                    { ovra::ui::paintStockPlate(band, bounds, stock); });
        },
        // The stock texture has no alpha; a custom one may.
        custom == 0 && stock.isValid() && !stock.hasAlphaChannel());
}
} // namespace ovra::ui::mainview
