// The panel object itself: construction, attachments, knobs, the tempo it follows, the history
// it watches and the test of whether a page expects digits.
#include "ui/frontpanel/MasterControlComponent.h"

#include "controls/ControlAddress.h"
#include "controls/assign/MidiAssignController.h"
#include "model/EditHistory.h"
#include "model/IPadManager.h"
#include "model/Identifiers.h"
#include "model/SequencerState.h"
#include "model/SongState.h"
#include "padedit/PadAnalysisController.h"
#include "ui/kit/MachineAssets.h"
#include "ui/frontpanel/ServiceCall.h"
#include "ui/kit/MachinePalette.h"

#include "frontpanel/LcdTexts.h"

#include <cmath>

using ovra::frontpanel::moveFrontPanelListener;

namespace ovra::ui
{
namespace
{
std::unique_ptr<ButtonComponent> makePanelButton(const juce::String& id)
{
    auto button = std::make_unique<ButtonComponent>(ButtonType::Standard);
    button->setComponentID(id);
    return button;
}
} // namespace

// The page families hold on to mPages, mLcdWriter, mModels and the service links, so those members
// must be declared before the families and outlive them. The lambdas look up services and models
// when they are called, not here, so they follow whatever is attached at that moment.
MasterControlComponent::MasterControlComponent()
    : mPadAnalysis(std::make_unique<ovra::PadAnalysisController>()),
      mLcd(std::make_unique<LCDDisplayComponent>()),
      mLcdWriter(*mLcd),
      mPadActions(mModels, services.pads, mPages.openPages,
                  {[this](const juce::String& text) { showLcdMessageTransient(text, transientMs); },
                   [this](Page page, int pad) { openPadPrompt(page, pad); },
                   [this] { services.mixes->onMuteSoloChanged(); }}),
      mSampling(mPages, mLcdWriter, mModels, services.sampling, mPadActions,
                {[this] { closeOpenMenu(); }, [this](int item) { openSampleMenuItem(item); },
                 serviceCall(services.pads, &PadServices::padFlashCallback)}),
      mSetup(mPages.swing, mLcdWriter, mModels,
             {[this] { refreshLcd(); }, serviceCall(services.sequence, &SequenceServices::onQuantizeChanged),
              [this](int numerator, int denominator) { services.clock->onTimeSignatureChanged(numerator, denominator); },
              [this] { return services.clock->getSp1200Mode() != 0; }}),
      mSegments(mPages, mLcdWriter, mModels,
                {[this] { refreshLcd(); }, serviceCall(services.sequence, &SequenceServices::onSegmentCleared)}),
      mMulti(mPages, mLcdWriter, mModels,
             {[this] { refreshLcd(); },
              [this]
              {
                  // isMenuOpen() also covers a missing menu manager, which makes the dereference
                  // below valid.
                  if (isMenuOpen())
                      drawMenuPage(mModels.menuNav->getCurrentMenu());
              }}),
      mMixes(mPages, mLcdWriter, mModels,
             {[this] { refreshLcd(); }, [this] { closeOpenMenu(); },
              [this]
              {
                  services.mixes->onMuteSoloChanged();
                  services.mixes->onMixStateChanged();
              }}),
      mSync(mPages, mLcdWriter, services.midi,
            {[this] { refreshHomePage(); }, [this](int menu) { return closeMenuIfOpen(menu); },
             [this] { return mClockSourceSelectable; },
             [this] { return services.clock->getSp1200Mode(); },
             [this](int mode) { services.clock->setSp1200Mode(mode); }}),
      mDisk(mPages, mLcdWriter, services.disk, {[this] { refreshHomePage(); }, confirmHook()}),
      mHistory(mPages, mLcdWriter, services.history, {[this] { refreshHomePage(); }, confirmHook()}),
      mHome(mPages, mLcdWriter, mModels, services.clock,
            {[this](bool on) { setArrowAutoRepeat(on); },
             [this] { return tapClockMs ? tapClockMs() : juce::Time::getMillisecondCounterHiRes(); }}),
      mMapping(mPages, mLcdWriter, services.midi,
               {[this] { refreshHomePage(); }, [this] { return closeMidiMenu(); }, confirmHook()}),
      mFaders(mPages, mLcdWriter, mModels, {[this] { refreshLcd(); }})
{
    // When a timed message ends, the LCD is drawn afresh from the current state, so whoever shows
    // a message need not remember what stood there before.
    mLcdWriter.onTransientEnd = [this] { refreshLcd(); };
    setComponentID("masterControl");
    mSectionTitle.colour = ovra::ui::palette::legend;
    addAndMakeVisible(mSectionTitle);
    addSettingsButton();

    addAndMakeVisible(*mLcd);

    // The position in this list is the key number: onNavButton() receives it and
    // setMidiAssignController() adds it to the first key address. The loop runs to the size of
    // mKeys, so the two must have the same length.
    const char* const keyIds[4] = {"tempo", "left", "right", "enter"};
    for (int key = 0; key < static_cast<int>(mKeys.size()); ++key)
    {
        auto& button = mKeys[static_cast<size_t>(key)];
        button = makePanelButton(juce::String("button-") + keyIds[key]);
        button->onPress = [this, key] { onNavButton(key); };
        addAndMakeVisible(*button);
    }

    for (int digit = 0; digit <= 9; ++digit)
    {
        auto& button = mNumpadButtons[static_cast<size_t>(digit)];
        button = makePanelButton("button-numpad-" + juce::String(digit));
        // Digits report their release as well as their press, unlike the four keys above.
        button->onPress = [this, digit] { onNumpadDigit(digit); };
        button->onRelease = [this, digit] { onNumpadRelease(digit); };
        addAndMakeVisible(*button);
    }
    addKnobs();
}

void MasterControlComponent::adoptServiceProvider(std::unique_ptr<PanelServiceProvider> provider)
{
    // Takes ownership only: the provider lives until it is replaced or the panel goes. The service
    // links are not touched here.
    mServiceProvider = std::move(provider);
}

// Gives the disk, history and mapping pages one way to ask a yes or no question. The hook holds a
// plain pointer to this panel, so it must not be called once the panel is gone.
MasterControlComponent::ConfirmHook MasterControlComponent::confirmHook()
{
    return [this](const juce::String& title, const juce::String& subject, std::function<void()> onYes,
                  std::function<void()> onNo) { showConfirmPrompt(title, subject, std::move(onYes), std::move(onNo)); };
}

// The answer tells the caller whether a menu was really closed. Without a menu manager, or with
// another menu open, nothing happens and it is false.
bool MasterControlComponent::closeMenuIfOpen(int menu)
{
    if (mModels.menuNav == nullptr || mModels.menuNav->getCurrentMenu() != menu)
        return false;
    closeOpenMenu();
    return true;
}

// Unlike closeMenuIfOpen(), this closes through the menu model itself instead of closeOpenMenu().
// The mapping pages use the answer to decide whether they must draw home themselves.
bool MasterControlComponent::closeMidiMenu()
{
    auto* menus = mModels.menuNav;
    if (menus == nullptr || menus->getCurrentMenu() != frontpanel::MenuNavigationManager::midiMenu)
        return false;
    menus->closeMenu();
    return true;
}

void MasterControlComponent::openSampleMenuItem(int item)
{
    if (mModels.menuNav == nullptr)
        return;
    // The number is looked up among the sample menu's items first, so one that the menu does not
    // list is ignored.
    for (const auto& entry : mModels.menuNav->menu(frontpanel::MenuNavigationManager::sampleMenu)->items)
        if (entry.number == item)
            return submenuSelected(frontpanel::MenuNavigationManager::sampleMenu, item);
}

void MasterControlComponent::addSettingsButton()
{
    const auto icon = invertedSettingsIcon();
    // One image serves all three states: full opacity at rest, 0.8 under the mouse and 0.6 while
    // pressed. The transparent overlays leave its colours as they are.
    mSettingsButton.setImages(false, true, true, icon, 1.0f, juce::Colours::transparentBlack, icon, 0.8f,
                              juce::Colours::transparentBlack, icon, 0.6f, juce::Colours::transparentBlack);
    mSettingsButton.setComponentID("masterControlSettingsButton");
    mSettingsButton.setTitle("Settings");
    // A click must not take the keyboard focus away from the component that has it.
    mSettingsButton.setMouseClickGrabsKeyboardFocus(false);
    mSettingsButton.onClick = [this]
    {
        // Looked up at the click, so the callback may be set after construction or left empty.
        if (onSettingsClicked)
            onSettingsClicked();
    };
    // Added without being made visible; the button stays hidden until it is shown explicitly.
    addChildComponent(mSettingsButton);
}

void MasterControlComponent::addKnobs()
{
    mMixVolumeKnob = std::make_unique<KnobComponent>();
    mMixVolumeKnob->setComponentID("knob-mix-volume");
    mMixVolumeKnob->onValueChange = [this]
    {
        // Limited before the cast, because converting a double outside the range of int is
        // undefined. The fraction is dropped towards zero: 63.9 gives 63 and -0.4 gives 0, so -1
        // is reached only at the very bottom of the range.
        const int v = static_cast<int>(std::trunc(juce::jlimit(-1.0, 1000.0, mMixVolumeKnob->getValue())));
        const float gain = ovra::frontpanel::mixGainForKnob(v);
        services.mixes->onMixVolumeChanged(gain);
        // A change redraws the LCD only during a drag; one made by other means leaves the display
        // alone.
        if (mMixKnobDragging)
            refreshLcd();
    };
    mMixVolumeKnob->onDragStart = [this]
    {
        // Set before the redraw, so that refreshLcd() already sees the drag. The end of the drag
        // clears it in the same order, before its own redraw.
        mMixKnobDragging = true;
        refreshLcd();
    };
    mMixVolumeKnob->onDragEnd = [this]
    {
        mMixKnobDragging = false;
        refreshLcd();
    };
    mMetronomeKnob = std::make_unique<KnobComponent>();
    mMetronomeKnob->setComponentID("knob-metronome-volume");
    mMetronomeKnob->onValueChange = [this]
    {
        const int v = static_cast<int>(std::trunc(juce::jlimit(-1.0, 1000.0, mMetronomeKnob->getValue())));
        const double gain = ovra::frontpanel::metronomeGainForKnob(v);
        if (mModels.sequencerState != nullptr)
        {
            // A ValueTree is a handle to shared data, so writing through this copy changes the
            // sequencer's own tree. The null undo manager keeps turning the knob out of the undo
            // history.
            auto sequencer = mModels.sequencerState->getSequencerTree();
            sequencer.setProperty(ovra::ids::metronomeGain, gain, nullptr);
        }
        // Reported even when no sequencer state is attached to store the gain.
        services.mixes->onMetronomeVolumeChanged(static_cast<float>(gain));
    };
    addAndMakeVisible(*mMixVolumeKnob);
    addAndMakeVisible(*mMetronomeKnob);
}

// Takes the panel off every model it still listens to. The models are held by plain pointer, so
// each must still be alive here; one that dies earlier has to be detached first through its
// setter.
MasterControlComponent::~MasterControlComponent()
{
    // Done first, while the models and page families that a redraw would use are all still there.
    mLcdWriter.endTransient();
    if (mModels.menuNav != nullptr)
    {
        mModels.menuNav->removeListener(this);
        mModels.menuNav->numpad().removeListener(this);
    }
    if (mModels.screenMode != nullptr)
        mModels.screenMode->removeListener(this);
    if (mModels.performance != nullptr)
        mModels.performance->removeListener(this);
    if (mModels.songEditor != nullptr)
        mModels.songEditor->removeListener(this);
    if (mModels.padManager != nullptr)
        mModels.padManager->removeBankSwitchListener(this);
    mStateTree.removeListener(this);
    if (mModels.editHistory != nullptr)
        mModels.editHistory->removeChangeListener(this);
    // Weak references to the panel read null from here on, before its members are destroyed.
    masterReference.clear();
}

// Makes a colour-inverted copy of the settings icon, keeping its transparency. An icon that could
// not be loaded gives an empty image.
juce::Image MasterControlComponent::invertedSettingsIcon()
{
    const auto& source = ovra::ui::MachineAssets::image(ovra::ui::MachineImage::settings_png);
    if (!source.isValid())
        return {};
    auto image = source.convertedToFormat(juce::Image::ARGB);
    // The conversion may hand back the same pixel data when the icon is already ARGB. Without a
    // copy of its own, the loop would invert the shared asset, and a second panel would turn it
    // back again.
    image.duplicateIfShared();
    juce::Image::BitmapData pixels(image, juce::Image::BitmapData::readWrite);
    for (int y = 0; y < pixels.height; ++y)
        for (int x = 0; x < pixels.width; ++x)
        {
            const auto c = pixels.getPixelColour(x, y); // unpremultiplied
            // Wholly transparent pixels have no colour worth inverting. For the others only the
            // colour turns: red 40, green 40, blue 40 with alpha 128 becomes 215, 215, 215 with
            // alpha 128.
            if (c.getAlpha() == 0)
                continue;
            pixels.setPixelColour(x, y,
                                  juce::Colour::fromRGBA(static_cast<juce::uint8>(255 - c.getRed()),
                                                         static_cast<juce::uint8>(255 - c.getGreen()),
                                                         static_cast<juce::uint8>(255 - c.getBlue()),
                                                         c.getAlpha()));
        }
    return image;
}

//==============================================================================
void MasterControlComponent::setMenuNavigationManager(frontpanel::MenuNavigationManager* navigation)
{
    // The panel listens to two objects here, the manager and its number pad, and they are always
    // moved as a pair. Taking both off first also makes it harmless to set the same manager twice.
    if (mModels.menuNav != nullptr)
    {
        mModels.menuNav->removeListener(this);
        mModels.menuNav->numpad().removeListener(this);
    }
    mModels.menuNav = navigation;
    // Null detaches the panel and leaves the LCD as it is.
    if (mModels.menuNav == nullptr)
        return;
    mModels.menuNav->addListener(this);
    mModels.menuNav->numpad().addListener(this);
    refreshHomePage();
}

void MasterControlComponent::setScreenModeManager(frontpanel::ScreenModeManager* screenMode)
{
    if (mModels.screenMode != nullptr)
        mModels.screenMode->removeListener(this);
    mModels.screenMode = screenMode;
    if (mModels.screenMode == nullptr)
        return;
    mModels.screenMode->addListener(this);
    refreshHomePage();
}

void MasterControlComponent::setPerformanceModeManager(performance::PerformanceModeManager* manager)
{
    // The panel is a listener of several kinds; the cast names the one that the helper is to move.
    moveFrontPanelListener(mModels.performance, manager,
                           static_cast<performance::PerformanceModeManager::Listener*>(this));
}

void MasterControlComponent::setSongEditViewModel(ovra::SongEditViewModel* model)
{
    // The same model again changes nothing, so the panel stays registered once.
    if (model == mModels.songEditor)
        return;
    if (mModels.songEditor != nullptr)
        mModels.songEditor->removeListener(this);
    mModels.songEditor = model;
    if (mModels.songEditor != nullptr)
        mModels.songEditor->addListener(this);
}

void MasterControlComponent::setPadManager(ovra::IPadManager* pads)
{
    listenToBankSwitches(mModels.padManager, pads, this);
}

void MasterControlComponent::setEditHistory(ovra::EditHistory* history)
{
    if (mModels.editHistory != nullptr)
        mModels.editHistory->removeChangeListener(this);
    mModels.editHistory = history;
    if (mModels.editHistory != nullptr)
        mModels.editHistory->addChangeListener(this);
}

void MasterControlComponent::setOnLcdTapped(std::function<void()> callback)
{
    // Kept in either layout, but given to the LCD here only in portrait.
    onLcdTapped = std::move(callback);
    if (mPortrait)
        mLcd->onClick = onLcdTapped;
}

//==============================================================================
void MasterControlComponent::attachStateTree(juce::ValueTree tree)
{
    // The listener belongs to this ValueTree member, not to the data behind it, so it comes off
    // before the member is pointed at another tree. An invalid tree is allowed and means following
    // none.
    mStateTree.removeListener(this);
    mStateTree = std::move(tree);
    if (mStateTree.isValid())
        mStateTree.addListener(this);
    // The tempo is read from the clock service, so this pull works whatever tree was given.
    pullTempo();
}

void MasterControlComponent::followProjectTree(juce::ValueTree project)
{
    // A listener on a tree also hears changes in everything below it, so this one registration
    // covers the sequencer and the songs wherever they sit in the project.
    mProjectTree.removeListener(this);
    mProjectTree = std::move(project);
    if (mProjectTree.isValid())
        mProjectTree.addListener(this);
}

namespace
{
// A missing property reads as the default segment, and a stored one is brought into the range the
// screen mode accepts, so a damaged project cannot set an impossible number.
int activeSegmentOf(const juce::ValueTree& sequencer)
{
    return ovra::frontpanel::ScreenModeManager::clampNumber(
        sequencer.getProperty(ovra::ids::activeSegment, ovra::SequencerState::defaultActiveSegment));
}

int activeSongOf(const juce::ValueTree& songs)
{
    return ovra::frontpanel::ScreenModeManager::clampNumber(
        songs.getProperty(ovra::ids::activeSong, ovra::SongState::defaultActiveSong));
}
} // namespace

void MasterControlComponent::valueTreePropertyChanged(juce::ValueTree& tree, const juce::Identifier& property)
{
    // The tempo counts only from the attached state tree itself; a property of the same name on a
    // subtree is ignored. The other three are recognised by the type of the tree that holds them.
    if (tree == mStateTree && property == ovra::ids::bpm)
        pullTempo();
    else if (property == ovra::ids::activeSegment && tree.hasType(ovra::ids::sequencer))
        followActiveSegment(tree);
    else if (property == ovra::ids::activeSong && tree.hasType(ovra::ids::songs))
        followActiveSong(tree);
    else if (property == ovra::ids::songMode && tree.hasType(ovra::ids::songs))
        followStoredSongMode(tree);
}

void MasterControlComponent::valueTreeChildAdded(juce::ValueTree&, juce::ValueTree& child)
{
    // A load puts a whole new sequencer in; the load's own report redraws the panel.
    if (child.hasType(ovra::ids::sequencer) && mModels.screenMode != nullptr)
        mModels.screenMode->segment = activeSegmentOf(child);
    // Adding a whole subtree sends no property changes for what it already contains, so the song
    // number and the stored mode are read from it here.
    if (child.hasType(ovra::ids::songs) && mModels.screenMode != nullptr)
    {
        mModels.screenMode->song = activeSongOf(child);
        followStoredSongMode(child);
    }
}

void MasterControlComponent::followActiveSong(const juce::ValueTree& songs)
{
    if (mModels.screenMode == nullptr)
        return;
    // The number is always taken over, but the LCD is redrawn only at the rest screen with no
    // typing under way, so a half-typed entry is not overwritten. followActiveSegment() keeps the
    // same rule.
    mModels.screenMode->song = activeSongOf(songs);
    if (isAtRestScreen() && !mPages.home.isTyping())
        refreshLcd();
}

void MasterControlComponent::followStoredSongMode(const juce::ValueTree& songs)
{
    // No value when the project stores no mode; the panel then keeps the mode it has.
    const auto stored = ovra::SongState::storedSongMode(songs);
    if (mModels.screenMode == nullptr || !stored.has_value())
        return;
    const bool songMode = mModels.screenMode->mode == frontpanel::ScreenModeManager::songMode;
    // The model is switched by a toggle, so it must be called only when the two differ. With song
    // mode stored and already on, a toggle would switch it off.
    if (songMode != *stored)
        mModels.screenMode->toggleMode();
}

void MasterControlComponent::followActiveSegment(const juce::ValueTree& sequencer)
{
    if (mModels.screenMode == nullptr)
        return;
    mModels.screenMode->segment = activeSegmentOf(sequencer);
    if (isAtRestScreen() && !mPages.home.isTyping())
        refreshLcd();
}

void MasterControlComponent::pullTempo()
{
    // The screen mode holds the tempo shown, so without one the pull does nothing.
    if (mModels.screenMode == nullptr)
        return;
    const double tempo = services.clock->getProjectTempo();
    // A tempo from a file or a host may be anything: not a number leaves the panel alone.
    if (std::isnan(tempo))
        return;
    // Limiting deals with infinities and absurd numbers, infinity becoming the highest tempo. It
    // would let a value that is not a number straight through, as every comparison with one is
    // false, hence the test above.
    mModels.screenMode->setTempo(juce::jlimit(frontpanel::ScreenModeManager::minTempo,
                                       frontpanel::ScreenModeManager::maxTempo, tempo));
}

// After a change in the edit history, brings the faders and the LCD back in step with the selected
// effect slot. This is done only in the two effects modes; any other mode returns without a
// redraw.
void MasterControlComponent::changeListenerCallback(juce::ChangeBroadcaster* source)
{
    if (mModels.editHistory == nullptr || source != mModels.editHistory || mModels.performance == nullptr)
        return;
    const int mode = mModels.performance->getMode();
    if (mode != FaderMode::masterEffectsMode && mode != FaderMode::padEffectsMode)
        return;
    // Selecting the slot again resets its parameter page, resynchronises the faders and tells
    // the performance section.
    mModels.performance->selectEffectSlot(juce::jlimit(0, 7, mModels.performance->getSelectedEffectSlot()));
    refreshLcd();
}

//==============================================================================
void MasterControlComponent::setMixVolumeKnobFromGain(float gain)
{
    if (mMixVolumeKnob == nullptr)
        return;
    // Set without notification: the knob is following a gain that already applies, and reporting
    // it would send it back to the mix service, rounded to a whole knob step.
    mMixVolumeKnob->setValue(ovra::frontpanel::knobForMixGain(gain), juce::dontSendNotification);
}

void MasterControlComponent::syncMetronomeKnobFromState()
{
    if (mModels.sequencerState == nullptr || mMetronomeKnob == nullptr)
        return;
    const auto& sequencer = mModels.sequencerState->getSequencerTree();
    // Only a real number is accepted. A text would otherwise be converted, and "abc" would become
    // 0; it reads as 0.5 instead, the same as a missing property.
    const auto stored = sequencer.getProperty(ovra::ids::metronomeGain, 0.5);
    const double gain =
        stored.isDouble() || stored.isInt() || stored.isInt64() ? static_cast<double>(stored) : 0.5;
    // Silent as well, because the knob's own handler would write its truncated value over the
    // stored gain.
    mMetronomeKnob->setValue(ovra::frontpanel::knobForMetronomeGain(gain), juce::dontSendNotification);
}

// Gives each control its address for MIDI assignment. Buttons run on in one series: the four keys
// take 5 to 8 and the digits 9 to 18, so tempo is 5, enter is 8 and digit 0 is 9. The two ranges
// touch, so a fifth key would collide with digit 0. Knobs count separately, with mix volume at 0
// and metronome at 1.
void MasterControlComponent::setMidiAssignController(ovra::MidiAssignController* controller)
{
    using ovra::ControlAddress;
    using ovra::ControlFamily;
    for (int key = 0; key < static_cast<int>(mKeys.size()); ++key)
        if (auto* button = mKeys[static_cast<size_t>(key)].get())
            button->setAssignTarget(controller,
                                       ControlAddress::positional(ControlFamily::button, 5 + key));
    for (int digit = 0; digit <= 9; ++digit)
        if (auto* button = mNumpadButtons[static_cast<size_t>(digit)].get())
            button->setAssignTarget(controller, ControlAddress::positional(ControlFamily::button, 9 + digit));
    if (mMixVolumeKnob != nullptr)
        mMixVolumeKnob->setAssignTarget(controller, ControlAddress::positional(ControlFamily::knob, 0));
    if (mMetronomeKnob != nullptr)
        mMetronomeKnob->setAssignTarget(controller, ControlAddress::positional(ControlFamily::knob, 1));
}

//==============================================================================
bool MasterControlComponent::isMenuOpen() const
{
    // Any value outside the range from the set-up menu to the sample menu counts as closed, and so
    // does a missing manager.
    return mModels.menuNav != nullptr &&
           mModels.menuNav->getCurrentMenu() >= frontpanel::MenuNavigationManager::setupMenu &&
           mModels.menuNav->getCurrentMenu() <= frontpanel::MenuNavigationManager::sampleMenu;
}

// Reads the rows from the display itself, in row order, so a timed message is returned while it is
// showing.
juce::StringArray MasterControlComponent::lcdLines() const
{
    juce::StringArray lines;
    for (int row = 0; row < LCDDisplayComponent::rows; ++row)
        lines.add(mLcd->rowText(row));
    return lines;
}
} // namespace ovra::ui
