/*
 * Builds and lays out the lower face of the machine and turns its keys into transport and recorder
 * actions. A key press, or a remote record press from the host, ends in runStopAction or
 * recordAction, which change the engine or recorder, raise the shared wake and refresh the lamps.
 * Between presses the lamp timer reads the same state back, so changes made elsewhere show up too.
 * The layout methods store pad size, transport columns and label rows, which faceLabels and paint
 * then use, so a layout must run before the labels are right.
 */
#include "ui/mainview/FaceBottomComponent.h"

#include "engine/AudioEngine.h"
#include "model/PadManager.h"
#include "padedit/UndoableSampleLoader.h"
#include "processor/IMachineFaceHost.h"
#include "processor/Recorder.h"
#include "ui/kit/MachineAssets.h"
#include "ui/kit/MachinePalette.h"

namespace ovra::ui::mainview
{
namespace
{
// Playing is cleared first, so between the two stores the transport reads as stopped at its old
// position, not as running from 0.
void stopTransportAtStart(ovra::AudioEngine& engine)
{
    auto& transport = engine.getInternalTransport();
    transport.playing.store(false);
    transport.position.store(0.0);
}
} // namespace

FaceBottomComponent::FaceBottomComponent(const FaceServices& services)
    : mServices(services)
{
    setComponentID("faceBottom");
    auto& pads = services.pads;
    mBankSelector = std::make_unique<BankSelectorComponent>(pads);
    addAndMakeVisible(*mBankSelector);
    mPadGrid = std::make_unique<PadGridComponent>(pads, &services.sampleLoader, services.engine);
    addAndMakeVisible(*mPadGrid);

    mTapKey = std::make_unique<ButtonComponent>(ButtonType::Pad);
    mTapKey->setComponentID("button-tap-repeat");
    // One press does both jobs, the tempo tap first and then the start of the repeat; the release
    // ends only the repeat.
    mTapKey->onPress = [this]
    {
        if (onTapTempo)
            onTapTempo();
        if (onRepeatPressed)
            onRepeatPressed();
    };
    mTapKey->onRelease = [this]
    {
        if (onRepeatReleased)
            onRepeatReleased();
    };
    addAndMakeVisible(*mTapKey);

    mRunKey = std::make_unique<ButtonComponent>(ButtonType::Pad);
    mRunKey->setComponentID("button-run-stop");
    mRunKey->onPress = [this] { runStopAction(); };
    mRunKey->onLongPress = [this] { mServices.host.stopAllPads(); };
    addAndMakeVisible(*mRunKey);

    mRecKey = std::make_unique<ButtonComponent>(ButtonType::Red);
    mRecKey->setComponentID("button-rec-edit");
    mRecKey->onPress = [this] { recordAction(); };
    addAndMakeVisible(*mRecKey);

    // The host keeps these two functions, which capture this, until the destructor replaces them
    // with empty ones. The first sends a remote press down the same path as the key, interceptor
    // included, and flashes the key even if the interceptor took the press. The second reports the
    // condition that lights the record lamp, so keep it in step with updateLamps.
    mServices.host.setFaceCallbacks(
        [this]
        {
            recordAction();
            mRecKey->flashPressed(90);
        },
        [this] { return recording() || (editEngagedProvider && editEngagedProvider()); });

    mRunLamp = std::make_unique<LedIndicatorComponent>();
    mRunLamp->setComponentID("led-run-stop");
    addAndMakeVisible(*mRunLamp);
    mRecordLamp = std::make_unique<LedIndicatorComponent>();
    mRecordLamp->setComponentID("led-rec-edit");
    addAndMakeVisible(*mRecordLamp);

    mModeButton = std::make_unique<ButtonComponent>(ButtonType::Standard);
    mModeButton->setComponentID("button-mode-mirror");
    mModeButton->onPress = [this]
    {
        if (onModeMirrorPressed)
            onModeMirrorPressed();
    };
    // Added hidden, like the mirror lamps below, because the component starts in landscape;
    // setPortraitLayout shows them.
    addChildComponent(*mModeButton);
    static const char* const mirrorIds[4] = {"led-mirror-tune", "led-mirror-mix", "led-mirror-pan",
                                             "led-mirror-multi"};
    for (int i = 0; i < 4; ++i)
    {
        auto& lamp = mMirrorLamps[static_cast<size_t>(i)];
        lamp = std::make_unique<LedIndicatorComponent>();
        lamp->setComponentID(mirrorIds[i]);
        addChildComponent(*lamp);
    }
    startTimer(lampTickMs);
    mLampTick.attach(&mServices.wake);
}

FaceBottomComponent::~FaceBottomComponent()
{
    // The wake is let go before the timer stops, so that a raise cannot start the timer again
    // during the teardown. The host's callbacks go as well, while the members they use still
    // exist.
    mLampTick.attach(nullptr);
    mServices.host.setFaceCallbacks({}, {});
    stopTimer();
}

void FaceBottomComponent::timerCallback()
{
    ++mLampSteps;
    // Must come before tickEnded, which decides from the lamps just set whether the tick may go to
    // sleep.
    updateLamps();
    // The lamps follow while the transport runs or something is recorded or edited, and a
    // second after.
    mLampTick.tickEnded(mRunLamp->isLit() || mRecordLamp->isLit());
}

// A repeated value returns early, so a second call with true does not refresh the lamps.
void FaceBottomComponent::setShown(bool shown)
{
    if (shown == mShown)
        return;
    mShown = shown;
    mLampTick.setEnabled(shown);
    if (!shown)
    {
        stopTimer();
        return;
    }
    // The timer may have been stopped for a long time, so the lamps are set here at once instead
    // of one tick later.
    updateLamps();
    mLampTick.wake();
}

bool FaceBottomComponent::recording() const
{
    return mServices.recorder.isRecording();
}

void FaceBottomComponent::runStopAction()
{
    // While the host claims the key, a press stops the pads and leaves both the transport and the
    // recorder as they are.
    if (mServices.host.faceOverridesRunStop())
    {
        mServices.host.stopAllPads();
        return;
    }
    auto& engine = mServices.engine;
    auto& transport = engine.getInternalTransport();
    // Tested before the transport, since a recording can be on while the transport stands still.
    // One press then ends both, and the next press starts playback from the top.
    if (recording())
    {
        mServices.recorder.stop();
        stopTransportAtStart(engine);
    }
    else if (transport.playing.load())
        stopTransportAtStart(engine);
    else
    {
        // Every start begins at the top.
        transport.position.store(0.0);
        // Stored last, so that the transport does not read as running from its old position.
        transport.playing.store(true);
    }
    // Gets a sleeping lamp tick going again; the direct updateLamps call shows the change without
    // waiting for that tick.
    mServices.wake.raise();
    updateLamps();
}

void FaceBottomComponent::recordAction()
{
    // A taken press ends here: the recorder, the wake and the lamps are not touched, so the
    // interceptor has to see to its own display.
    if (recEditInterceptor && recEditInterceptor())
        return;
    // Only the recorder is switched. Starting it does not start the transport here, while stopping
    // through runStopAction ends both.
    auto& recorder = mServices.recorder;
    if (recorder.isRecording())
        recorder.stop();
    else
        recorder.start();
    mServices.wake.raise();
    updateLamps();
}

// Reads the state afresh and sets a lamp only when it differs, so calling this on each tick and
// after each press does no needless work.
void FaceBottomComponent::updateLamps()
{
    const bool playing = mServices.engine.getInternalTransport().playing.load();
    const bool engaged = recording() || (editEngagedProvider && editEngagedProvider());
    if (mRunLamp->isLit() != playing)
        mRunLamp->setLit(playing);
    if (mRecordLamp->isLit() != engaged)
        mRecordLamp->setLit(engaged);
}

void FaceBottomComponent::setMidiAssignController(ovra::MidiAssignController* controller)
{
    mPadGrid->setMidiAssignController(controller);
    mBankSelector->setMidiAssignController(controller);
    using ovra::ControlAddress;
    using ovra::ControlFamily;
    // The positions 0, 1 and 2 follow the order of transportLabels. The mode mirror key is given
    // no assign target.
    mTapKey->setAssignTarget(controller, ControlAddress::positional(ControlFamily::transport, 0));
    mRunKey->setAssignTarget(controller, ControlAddress::positional(ControlFamily::transport, 1));
    mRecKey->setAssignTarget(controller, ControlAddress::positional(ControlFamily::transport, 2));
}

ovra::ui::HelpTarget FaceBottomComponent::helpTargetAt(juce::Point<int> point) const
{
    return LedIndicatorComponent::findLedAt(*this, point);
}

// The size and gap are taken over on each call, while the switching of parts happens only when the
// orientation changes. The closing resized call is explicit because JUCE calls it by itself only
// when the bounds change, and a new pad size may come with the same bounds.
void FaceBottomComponent::setPortraitLayout(bool newPortrait, int newPadSize, int gap)
{
    portraitPadSize = newPadSize;
    portraitGap = gap;
    if (newPortrait != portrait)
    {
        portrait = newPortrait;
        mBankSelector->setPortraitLayout(portrait);
        mModeButton->setVisible(portrait);
        for (auto& lamp : mMirrorLamps)
            lamp->setVisible(portrait);
        // The portrait layout left its own numbers in the grid, such as 4 columns. At this point
        // padSize is still the portrait one; the resized call below works out the landscape size
        // and writes the metrics again.
        if (!portrait)
        {
            writeLandscapeGridMetrics();
            mPadGrid->resized();
        }
    }
    resized();
    repaint();
}

// With large labels padSize must be worked out before this runs. With small ones the grid uses a
// fixed 71.97 while padSize is the whole number 71 that sizes the keys. Columns and row gap are
// written in both cases because portrait changes them.
void FaceBottomComponent::writeLandscapeGridMetrics()
{
    auto& grid = *mPadGrid;
    if (largeLabels)
    {
        grid.mPadSize = static_cast<float>(padSize);
        grid.mTopMargin = 12.0f;
        grid.mLabelFontHeight = 18.4f;
        grid.mLabelGap = 4.0f;
    }
    else
    {
        grid.mPadSize = 71.97f;
        grid.mTopMargin = 14.0f;
        grid.mLabelFontHeight = 14.72f;
        grid.mLabelGap = 6.0f;
    }
    grid.mColumns = 8;
    grid.mRowGap = 0.0f;
}

void FaceBottomComponent::resized()
{
    if (portrait)
        layOutPortrait();
    else
        layOutLandscape();
}

// Splits the width into bank selector, pad grid and a transport strip of t pixels on the right,
// then places keys, lamps and label columns within that strip. The jmin and jmax calls stop the
// parts from claiming more than a narrow component has.
void FaceBottomComponent::layOutLandscape()
{
    const int w = getWidth();
    const int h = getHeight();
    const int b = juce::jmin(w, 105);
    mBankSelector->setBounds(0, 0, b, h);
    int t = 274;
    // Large labels give the strip a quarter of the width beyond 1053, up to 40 more pixels: 1054
    // still gives 274, and from 1213 on it is 314.
    if (largeLabels && w >= 1054)
        t = 274 + juce::jmin((w - 1053) / 4, 40);
    t = juce::jmin(t, w - b);
    mPadGrid->setBounds(b, 0, w - b - t, h);

    // Takes 32 pixels off the grid, shares the rest among eight pads and leaves 6 between them. At
    // width 1000 the grid has 621 pixels and a pad gets 67; at 1213 it has 794 and the limit of 88
    // applies. The grid's bounds must therefore be set first.
    padSize = largeLabels ? static_cast<int>(juce::jmin(
                                (static_cast<double>(mPadGrid->getWidth()) - 32.0) * 0.125 - 6.0, 88.0))
                          : 71;
    writeLandscapeGridMetrics();
    // Setting the bounds above laid the grid out with the old metrics, if at all, so it is laid
    // out again with the new ones.
    mPadGrid->resized();

    const int x0 = w - t + 16;
    const int a = juce::jmax(t - 16, 16);
    const int inner = a - 16;
    // Tap gets 40 percent, Run 35 and Rec what is left, which also takes the rounding. A strip of
    // 274 has an inner width of 242, split into 96, 84 and 62.
    const int tapW = inner * 40 / 100;
    const int runW = inner * 35 / 100;
    const int inset = juce::jmin(h, largeLabels ? 12 : 14);
    const int rowH = juce::jmin(h - inset, padSize);

    // The key is a square that fits both its column and the pad height, centred in the column and
    // on the pad row.
    const int tapSide = juce::jmin(tapW, padSize);
    mTapKey->setBounds(x0 + (tapW - tapSide) / 2, inset + (rowH - tapSide) / 2, tapSide, tapSide);

    const int runCol = juce::jmin(inner - tapW, runW);
    const int xr = x0 + tapW;
    mRunLamp->setBounds(xr + (runCol - 12) / 2, (inset - 12) / 2, 12, 12);
    const int runSide = juce::jmin(runW, padSize);
    mRunKey->setBounds(xr + (runCol - runSide) / 2, inset + (rowH - runSide) / 2, runSide, runSide);

    const int recCol = inner - tapW - runCol;
    const int xe = xr + runCol;
    mRecordLamp->setBounds(xe + (recCol - 12) / 2, (inset - 12) / 2, 12, 12);
    const int recW = largeLabels ? 44 : 33;
    const int recH = largeLabels ? 42 : 32;
    mRecKey->setBounds(xe + (recCol - recW) / 2, inset + (rowH - recH) / 2, recW, recH);

    mTransportColumns = {juce::Range<int>(x0, x0 + tapW), juce::Range<int>(xr, xr + runCol),
                         juce::Range<int>(xe, xe + recCol)};
    // The two largeLabels corrections cancel out, so the row ends at the component's bottom edge
    // whenever there is room: with small labels and a pad of 71 it starts at 91 and is h - 91
    // high.
    const int labelY = inset + rowH + 4 + (largeLabels ? 0 : 2);
    const int labelH = juce::jmax(h - inset - rowH - 6 + (largeLabels ? 2 : 0), 0);
    mLabelRows = {labelY, labelY + labelH};
}

// Puts two rows of four pads on top and, below them, the bank selector, the mode key with its
// lamps and the transport keys from left to right. Vertical positions there are counted from g + 2
// * s, so they move with the pad size and the gap.
void FaceBottomComponent::layOutPortrait()
{
    const int w = getWidth();
    const int h = getHeight();
    const int s = portraitPadSize;
    const int g = portraitGap;
    auto& grid = *mPadGrid;
    grid.mPadSize = static_cast<float>(s);
    grid.mTopMargin = 10.0f;
    grid.mLabelFontHeight = 0.0f;
    grid.mLabelGap = 0.0f;
    grid.mColumns = 4;
    grid.mRowGap = 12.0f;
    // The 22 is the top margin of 10 plus the row gap of 12 set above; change them together. A pad
    // size of 60 gives a height of 142.
    mPadGrid->setBounds(0, 0, w, juce::jmax(0, 2 * s + 22));
    mPadGrid->resized();
    padSize = s;
    const int y1 = g + 2 * s + 22;

    const int b = juce::jmin(w, 116);
    mBankSelector->setBounds(0, y1, b, juce::jmax(h - y1, 0));
    const int gap = juce::jmin(w - b, 8);
    const int x1 = b + gap;

    mModeButton->setBounds(x1, g + 2 * s + 45, 44, 42);
    // Each lamp's centre is at x1 + 63 + 30 * i, which is also the centre of its 30 pixel wide
    // label from mModeLabelX, so the two offsets belong together.
    for (int i = 0; i < 4; ++i)
        mMirrorLamps[static_cast<size_t>(i)]->setBounds(x1 + 57 + 30 * i, g + 2 * s + 51, 12, 12);
    mModeLabelX = x1 + 48;

    // Each part is cut from what remains, so the widths cannot exceed the component. At width 400,
    // 276 pixels remain: 168 go to the mode block, 4 to a gap, and 104 split into 34, 34 and 36,
    // with Rec taking the remainder.
    int rest = w - b - gap;
    const int mirror = juce::jmin(rest, 168);
    rest -= mirror;
    const int g4 = juce::jmin(rest, 4);
    rest -= g4;
    const int third = rest / 3;
    const int tapCol = juce::jmin(rest, third);
    rest -= tapCol;
    const int runCol = juce::jmin(rest, third);
    rest -= runCol;
    const int xt = x1 + mirror + g4;
    const int xr = xt + tapCol;
    const int xe = xr + runCol;

    // The square keys leave 6 pixels of their column free and stop growing at 56; a column of 34
    // gives a side of 28.
    const int k = juce::jmin(tapCol, 62);
    const int side = k - 6;
    const int half = (k - 6) / 2;
    mTapKey->setBounds(xt + tapCol / 2 - half, y1 - half + 48, side, side);
    mRunKey->setBounds(xr + runCol / 2 - half, y1 - half + 48, side, side);
    mRecKey->setBounds(xe + rest / 2 - 22, g + 2 * s + 45, 44, 42);
    mRunLamp->setBounds(xr + runCol / 2 - 6, g + 2 * s + 27, 12, 12);
    mRecordLamp->setBounds(xe + rest / 2 - 6, g + 2 * s + 27, 12, 12);

    mTransportColumns = {juce::Range<int>(xt, xt + tapCol), juce::Range<int>(xr, xr + runCol),
                         juce::Range<int>(xe, xe + rest)};
    mLabelRows = {g + 2 * s + 102, g + 2 * s + 122};
}

// Builds the list from the stored layout values and the current label arrays on each call, so
// changed words appear at the next repaint without a new layout.
std::vector<ovra::ui::FaceLabel> FaceBottomComponent::faceLabels() const
{
    // The arrays are public and may be shorter than the number of places; a missing word becomes
    // an empty label.
    const auto label = [](const juce::StringArray& labels, int index)
    { return index < labels.size() ? labels[index] : juce::String(); };
    std::vector<ovra::ui::FaceLabel> labels;
    if (portrait)
    {
        const auto font = ovra::ui::MachineAssets::regularFont(14.0f);
        for (int i = 0; i < 4; ++i)
            labels.push_back(
                {label(modeLabels, i), font,
                 juce::Rectangle<int>(mModeLabelX + 30 * i, portraitGap + 2 * portraitPadSize + 67, 30, 20)
                     .toFloat(),
                 juce::Justification::centredTop, ovra::ui::palette::legend});
        for (int i = 0; i < 3; ++i)
        {
            const auto column = mTransportColumns[static_cast<size_t>(i)];
            const auto text = label(transportLabels, i);
            // Transport columns can be narrow in portrait, 34 pixels at width 400, so each word
            // gets a font fitted to its own column.
            labels.push_back(
                {text,
                 ovra::ui::fontFittedToWidth(font, text, (float)column.getLength(), 0.75f * font.getHeight()),
                 juce::Rectangle<int>(column.getStart(), mLabelRows.getStart(), column.getLength(), 20)
                     .toFloat(),
                 juce::Justification::centredTop, ovra::ui::palette::legend});
        }
        return labels;
    }
    // These are the same heights writeLandscapeGridMetrics gives the pad labels; change both
    // together to keep the words alike.
    const auto font = ovra::ui::MachineAssets::regularFont(largeLabels ? 18.4f : 14.72f);
    for (int i = 0; i < 3; ++i)
    {
        const auto column = mTransportColumns[static_cast<size_t>(i)];
        labels.push_back({label(transportLabels, i), font,
                          juce::Rectangle<int>(column.getStart(), mLabelRows.getStart(), column.getLength(),
                                               mLabelRows.getLength())
                              .toFloat(),
                          juce::Justification::centredTop, ovra::ui::palette::legend});
    }
    return labels;
}

void FaceBottomComponent::paint(juce::Graphics& g)
{
    for (const auto& label : faceLabels())
        ovra::ui::drawFaceLabel(g, label);
}
} // namespace ovra::ui::mainview
