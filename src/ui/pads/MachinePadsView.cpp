/*
 * Centres the pad grid in the view, lays the rename and load-source dialogs over all of it, and
 * shows short messages above the grid. mWiring links the grid's actions to this view: renaming and
 * choosing a file come back through callbacks set in the constructor. A message lives in mMessage
 * until the timer clears it.
 */
#include "ui/pads/MachinePadsView.h"

#include "engine/AudioEngine.h"
#include "model/PadManager.h"
#include "padedit/UndoableSampleLoader.h"
#include "ui/kit/DialogStyle.h"
#include "ui/kit/SampleChooserStart.h"
#include "ui/kit/ShellDialogs.h"
#include "ui/padservices/PadPluginTarget.h"

#include <utility>

namespace ovra::ui
{
MachinePadsView::MachinePadsView(const PadGridServices& services,
                                 std::unique_ptr<IPadPluginTarget> pluginTarget)
    : mWiring(services, std::move(pluginTarget), this)
    , mGrid(std::make_unique<PadGridComponent>(services.pads, &services.sampleLoader, services.engine))
{
    mWiring.attach(*mGrid);
    mWiring.verbs().onRename = [this](int pad) { openRename(pad); };
    mWiring.verbs().chooseAudioFile = [this](const juce::String& title, const juce::String& patterns,
                                             std::function<void(const juce::File&)> chosen)
    {
        ShellDialogs::chooseFileIn(*this, {title, sampleChooserStart(), patterns, false, false, false},
                                   std::move(chosen));
    };
    addAndMakeVisible(*mGrid);

    // No photo library here: the dialog offers the library and files.
    mLoadSource.mShowPhotos = false;
    // Added after the grid, so the dialogs lie in front of it, and hidden until they are needed.
    addChildComponent(mRename);
    addChildComponent(mLoadSource);
    mRename.onClosed = [this] { mRename.setVisible(false); };
}

MachinePadsView::~MachinePadsView()
{
    stopTimer();
    // The grid goes while mWiring, which it was attached to, still exists.
    mGrid.reset();
}

void MachinePadsView::openRename(int pad)
{
    mWiring.openRename(mRename, pad);
}

void MachinePadsView::showMessage(const juce::String& text)
{
    mMessage = text;
    repaint();
    // Starting a running timer restarts it, so a new message gets its full time even if it
    // replaces another.
    startTimer(messageMs);
}

void MachinePadsView::timerCallback()
{
    // The timer would repeat; stopping it makes each message a single countdown.
    stopTimer();
    mMessage.clear();
    repaint();
}

void MachinePadsView::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(0xff1e1e1e));
    if (mMessage.isEmpty())
        return;
    g.setColour(dialogStyle::label);
    g.setFont(dialogStyle::font(18.0f));
    // The text ends 80 above the middle. The grid reaches 60 above it, which leaves a gap of 20.
    g.drawText(mMessage, getLocalBounds().withTrimmedBottom(getHeight() / 2 + 80),
               juce::Justification::centredBottom, true);
}

void MachinePadsView::resized()
{
    constexpr int gridWidth = 8 * 80 + 32;
    constexpr int gridHeight = 120;
    mGrid->setBounds((getWidth() - gridWidth) / 2, (getHeight() - gridHeight) / 2, gridWidth, gridHeight);
    mRename.setBounds(getLocalBounds());
    mLoadSource.setBounds(getLocalBounds());
}
} // namespace ovra::ui
