// One row per machine setting: a label and a control wired to the settings store, with a
// refresher that puts the control back in line with the store on every tick.
#include "ui/settings/SettingsView.h"

#include "engine/AudioEngine.h"
#include "library/AudioFileTypes.h"
#include "model/Identifiers.h"
#include "processor/settings/SettingsSchema.h"
#include "processor/settings/SettingsStore.h"
#include "ui/kit/ConfirmDialog.h"
#include "ui/kit/SettingsPageLook.h"
#include "ui/kit/ShellDialogs.h"
#include "ui/settings/SettingRowTable.h"
#include "ui/settings/SettingsRowParts.h"

#include <cmath>

namespace ovra::ui
{
namespace
{
const juce::Colour rowText(settingsTextColour);
const juce::Colour rowDim(settingsDimTextColour);
const juce::Colour rowAccent(settingsAccentColour);
const juce::Colour rowButton(settingsSurfaceColour);
const juce::Colour rowField(settingsBackgroundColour);

void styleCombo(juce::ComboBox& combo)
{
    combo.setColour(juce::ComboBox::backgroundColourId, rowField);
    combo.setColour(juce::ComboBox::textColourId, rowText);
    combo.setColour(juce::ComboBox::outlineColourId, rowAccent);
}

void styleRowButton(juce::TextButton& button)
{
    button.setColour(juce::TextButton::buttonColourId, rowButton);
    button.setColour(juce::TextButton::textColourOffId, rowText);
}

int storedInt(const SettingsStore& settings, const juce::Identifier& key)
{
    return static_cast<int>(settings.get(key));
}

// Shows the stored engine rate: its preset selected, else the plain number as the text.
void showStoredRate(juce::ComboBox& combo, const SettingsStore& settings)
{
    const int rate = storedInt(settings, ids::sp1200SampleRate);
    const int id = settingrows::presetIdForRate(rate);
    // Combo box ids start at 1, so 0 or less means no preset fits. The ids must agree with
    // addRateRow, which numbers the presets from 1 in list order.
    if (id > 0)
        combo.setSelectedId(id, juce::dontSendNotification);
    else
        combo.setText(juce::String(rate), juce::dontSendNotification);
}
} // namespace

// Adds the label half of a row. Labels and controls are paired by their position in mRowLabels and
// mRowControls, so each call must be followed by exactly one control added to mRowControls. A
// missing or extra one would shift the pairing of the rows after it.
juce::Label* SettingsView::addRowLabel(const juce::String& text, const juce::String& componentId)
{
    auto* label = new juce::Label({}, text);
    label->setColour(juce::Label::textColourId, rowText);
    label->setFont(settingsFont(15.0f));
    label->setComponentID(componentId);
    mPageContent.addAndMakeVisible(label);
    mRowLabels.add(label);
    return label;
}

// Adds a complete label and control pair but leaves the box without items, colours, callback or
// refresher. The caller fills in what it needs through the returned reference.
juce::ComboBox& SettingsView::addChoiceRow(const juce::String& labelText, const juce::String& componentId)
{
    addRowLabel(labelText, componentId);
    auto* combo = new juce::ComboBox();
    combo->setComponentID(componentId);
    mPageContent.addAndMakeVisible(combo);
    mRowControls.add(combo);
    return *combo;
}

// Makes the label and control for one schema entry and returns their shared index, or -1 when the
// entry gets no row. Both checks run before anything is added, so a refused entry leaves the two
// lists in step.
int SettingsView::renderDescriptorRow(const SettingDescriptor& descriptor)
{
    const bool standalone = isStandalone();
    // A StandaloneOnly setting is left out of a plug-in and a PluginOnly one out of the standalone
    // program. Other scopes pass in both.
    if ((descriptor.scope == SettingScope::StandaloneOnly && !standalone) ||
        (descriptor.scope == SettingScope::PluginOnly && standalone))
        return -1;
    const auto& key = descriptor.key;
    if (settingrows::isKeyWithoutRow(key))
        return -1;

    const auto id = "setting." + key.toString();
    auto* label = addRowLabel(settingrows::labelFor(key), id);
    // The label was just added, so its position is also the one that the control added below will
    // take.
    const int index = mRowLabels.size() - 1;

    switch (descriptor.kind)
    {
        case SettingKind::Bool:
            // This setting's row holds two buttons besides the toggle, so it can't use the plain
            // toggle row.
            if (key == ids::loadStockSamplesOnStartup)
                addStockSamplesRow(key);
            else
                addToggleRow(key, *label);
            break;
        case SettingKind::Int:
            // The rate is tested first because it needs a box that also accepts typed numbers.
            // Other whole numbers get a list when choices exist for them, and a stepper otherwise.
            if (key == ids::sp1200SampleRate)
                addRateRow(key);
            else if (!settingrows::intChoicesFor(key).empty())
                addIntChoiceRow(key);
            else
                addSliderRow(descriptor);
            break;
        case SettingKind::Double:
        case SettingKind::Count:
            addSliderRow(descriptor);
            break;
        case SettingKind::String:
            if (key == ids::metronomeSound)
                addSoundRow(key);
            else
            {
                // The box is made here because addTextChoiceRow only fills and wires a box it is
                // given. That lets addSoundRow use it for the box inside its own row.
                auto* combo = new juce::ComboBox();
                addTextChoiceRow(key, *combo);
                mRowControls.add(combo);
                mPageContent.addAndMakeVisible(combo);
            }
            break;
    }
    // Gives the control the same id as its label unless the row builder has already set one, as
    // the stock sample and sound rows do.
    if (auto* control = mRowControls[index])
        if (control->getComponentID().isEmpty())
            control->setComponentID(id);
    return index;
}

// A toggle whose setting can be overruled by another one. While it is overruled it is greyed and
// shows the forced state, and the stored value stays as it was, to reappear when the other setting
// changes back.
void SettingsView::addToggleRow(const juce::Identifier& key, juce::Label& label)
{
    auto* toggle = new juce::ToggleButton();
    toggle->setColour(juce::ToggleButton::tickColourId, rowAccent);
    toggle->setColour(juce::ToggleButton::tickDisabledColourId, rowDim);
    mPageContent.addAndMakeVisible(toggle);
    mRowControls.add(toggle);

    auto& settings = mServices.settings;
    const bool converterDetail = settingrows::isConverterDetail(key);
    const auto refresh = [toggle, labelPointer = &label, &settings, key, converterDetail]
    {
        bool enabled = true;
        bool shownState = false;
        // With sp1200Mode at 1, for example, a stored false still shows as ticked and greyed,
        // because any mode but 0 forces this one on in the display.
        if (key == ids::lockPitchOnRecord && storedInt(settings, ids::sp1200Mode) != 0)
        {
            enabled = false;
            shownState = true;
        }
        else if (converterDetail && storedInt(settings, ids::engineBitDepth) != 12)
        {
            // Converter details show as off at any bit depth but 12. At 16, a stored true appears
            // unticked and greyed.
            enabled = false;
            shownState = false;
        }
        toggle->setEnabled(enabled);
        toggle->setAlpha(enabled ? 1.0f : 0.4f);
        labelPointer->setColour(juce::Label::textColourId, enabled ? rowText : rowDim);
        labelPointer->repaint();
        // No notification is sent, so a refresh can't be taken for a click and written back to the
        // store.
        toggle->setToggleState(enabled ? static_cast<bool>(settings.get(key)) : shownState, juce::dontSendNotification);
    };
    // Run once now so that the row starts out right, then kept to be run again by later refreshes.
    refresh();
    mRowRefreshers.push_back(refresh);

    toggle->onClick = [this, toggle, key, converterDetail]
    {
        auto& store = mServices.settings;
        // Tests the store again instead of relying on the greyed look, which is only as recent as
        // the last refresh. An overruled toggle must not write its forced state.
        if ((key == ids::lockPitchOnRecord && storedInt(store, ids::sp1200Mode) != 0) ||
            (converterDetail && storedInt(store, ids::engineBitDepth) != 12))
            return;
        // A JUCE toggle button flips before onClick runs, so this is already the new state.
        const bool state = toggle->getToggleState();
        store.set(key, state);
        const std::vector<settingrows::CascadeStep>* cascade = nullptr;
        // Only the two stage switches carry other settings with them.
        if (key == ids::inputStageEnabled)
            cascade = &settingrows::inputStageCascade();
        else if (key == ids::outputStageEnabled)
            cascade = &settingrows::outputStageCascade();
        if (cascade == nullptr)
            return;
        // Turning a stage on sets the steps that follow it to true and the others to false.
        // Turning it off sets every step in the list to false.
        for (const auto& step : *cascade)
            store.set(step.key, step.followsStage && state);
        // The cascade changed settings that other rows show, so they are brought up to date now
        // and not at the next tick.
        refreshRows();
    };
}

// A list for a whole number setting. An item's id is its position plus 1, since ComboBox keeps 0
// for "nothing selected". Items without a label are skipped but still use up their number: with an
// empty second item of three, the ids are 1 and 3, and id - 1 still finds the right value.
void SettingsView::addIntChoiceRow(const juce::Identifier& key)
{
    auto* combo = new juce::ComboBox();
    styleCombo(*combo);
    const auto items = settingrows::intChoicesFor(key);
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].label.isNotEmpty())
            combo->addItem(items[i].label, static_cast<int>(i) + 1);
    mPageContent.addAndMakeVisible(combo);
    mRowControls.add(combo);

    auto& settings = mServices.settings;
    const auto refresh = [combo, items, &settings, key]
    {
        const int stored = storedInt(settings, key);
        // The first item with the stored value wins. If none has it, the id stays 0 and the box
        // shows no selection.
        int id = 0;
        for (size_t i = 0; i < items.size() && id == 0; ++i)
            if (items[i].value == stored)
                id = static_cast<int>(i) + 1;
        combo->setSelectedId(id, juce::dontSendNotification);
        // Mode 0 frees two choices: the whole sequencerGridPpq box, and the swingResolution item
        // with value 1. In any other mode they are greyed, and the stored values are not touched.
        const bool offMode = storedInt(settings, ids::sp1200Mode) == 0;
        if (key == ids::sequencerGridPpq)
            combo->setEnabled(offMode);
        if (key == ids::swingResolution)
            for (size_t i = 0; i < items.size(); ++i)
                if (items[i].value == 1)
                    combo->setItemEnabled(static_cast<int>(i) + 1, offMode);
    };
    refresh();
    mRowRefreshers.push_back(refresh);

    combo->onChange = [this, combo, items, key]
    {
        const int id = combo->getSelectedId();
        // Clearing the selection gives id 0, which has no item and must not be used as an index.
        if (id >= 1 && id <= static_cast<int>(items.size()))
        {
            const int value = items[static_cast<size_t>(id - 1)].value;
            // When a handler is set, a mode change goes to it and is not written here. If the
            // handler leaves the store as it was, refreshRows below puts the box back to the old
            // mode.
            if (key == ids::sp1200Mode && onSp1200ModeRequest)
                onSp1200ModeRequest(value);
            else
                mServices.settings.set(key, value);
        }
        refreshRows();
    };
}

// The engine rate can be picked from the presets or typed. The setting takes whatever number
// leadingRate finds in the text, so both ways share one callback.
void SettingsView::addRateRow(const juce::Identifier& key)
{
    auto* combo = new juce::ComboBox();
    styleCombo(*combo);
    combo->setEditableText(true);
    const auto& presets = settingrows::ratePresets();
    for (size_t i = 0; i < presets.size(); ++i)
        combo->addItem(presets[i].label, static_cast<int>(i) + 1);
    mPageContent.addAndMakeVisible(combo);
    mRowControls.add(combo);

    auto& settings = mServices.settings;
    showStoredRate(*combo, settings);
    // Passing true also counts focus on the text editor inside the box, which is the part that
    // holds it while someone types.
    mRowRefreshers.push_back(
        [combo, &settings]
        {
            // A rate being typed is not overwritten.
            if (combo->hasKeyboardFocus(true))
                return;
            showStoredRate(*combo, settings);
        });
    combo->onChange = [combo, &settings, key]
    {
        // Text without a usable rate writes nothing.
        if (const auto rate = settingrows::leadingRate(combo->getText()))
            settings.set(key, *rate);
        // Shown again from the store in either case: bad text gives way to the last stored rate,
        // and a typed number that matches a preset selects it.
        showStoredRate(*combo, settings);
    };
}

// A slider or stepper, depending on the kind. "shown" turns the stored value into a slider
// position and "written" turns a position back into the type to store, so the wiring below is the
// same for all kinds.
void SettingsView::addSliderRow(const SettingDescriptor& descriptor)
{
    auto* slider = new juce::Slider();
    const auto key = descriptor.key;
    auto& settings = mServices.settings;
    std::function<double()> shown;
    std::function<juce::var(double)> written;
    switch (descriptor.kind)
    {
        case SettingKind::Double:
            slider->setSliderStyle(juce::Slider::LinearHorizontal);
            slider->setTextBoxStyle(juce::Slider::TextBoxRight, false, 60, 20);
            slider->setRange(0.0, 1.0, 0.01);
            slider->setColour(juce::Slider::trackColourId, rowAccent);
            slider->setColour(juce::Slider::thumbColourId, rowAccent);
            // The value passes through float both when read and when written, so the two sides
            // agree: 0.3 becomes about 0.300000012 either way.
            shown = [&settings, key]
            { return static_cast<double>(static_cast<float>(static_cast<double>(settings.get(key)))); };
            written = [](double v) { return juce::var(static_cast<double>(static_cast<float>(v))); };
            break;
        case SettingKind::Count:
            slider->setSliderStyle(juce::Slider::IncDecButtons);
            slider->setTextBoxStyle(juce::Slider::TextBoxLeft, false, 60, 20);
            // A count moves in whole steps from 0 to 8 but is stored as a double.
            slider->setRange(0.0, 8.0, 1.0);
            shown = [&settings, key] { return static_cast<double>(settings.get(key)); };
            written = [](double v) { return juce::var(v); };
            break;
        // Reached by whole number settings that have no list of choices.
        default:
            slider->setSliderStyle(juce::Slider::IncDecButtons);
            slider->setTextBoxStyle(juce::Slider::TextBoxLeft, false, 60, 20);
            slider->setRange(0.0, 9999.0, 1.0);
            shown = [&settings, key] { return static_cast<double>(static_cast<int>(settings.get(key))); };
            // Rounded before the cast, which would otherwise cut 2.9999 down to 2.
            written = [](double v) { return juce::var(static_cast<int>(std::lround(v))); };
            break;
    }
    slider->setColour(juce::Slider::textBoxTextColourId, rowText);
    mPageContent.addAndMakeVisible(slider);
    mRowControls.add(slider);

    // The slider limits what it shows to its range, and without a notification nothing is written
    // back. A stored whole number of 12000 appears as 9999 and stays 12000 until the user moves
    // the control.
    slider->setValue(shown(), juce::dontSendNotification);
    mRowRefreshers.push_back(
        [slider, shown]
        {
            // A value being dragged is not taken back.
            if (slider->isMouseButtonDown())
                return;
            slider->setValue(shown(), juce::dontSendNotification);
        });
    // Attached after the first setValue, and run for each change of value, so a drag writes to the
    // store as it goes.
    slider->onValueChange = [slider, written, &settings, key] { settings.set(key, written(slider->getValue())); };
}

// Fills and wires a box that the caller owns. The caller also has to put it on the page and make
// sure that the row adds one entry to mRowControls. Ids are position plus 1, as in
// addIntChoiceRow.
void SettingsView::addTextChoiceRow(const juce::Identifier& key, juce::ComboBox& combo)
{
    styleCombo(combo);
    const auto items = settingrows::textChoicesFor(key);
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].label.isNotEmpty())
            combo.addItem(items[i].label, static_cast<int>(i) + 1);

    auto& settings = mServices.settings;
    auto* box = &combo;
    const auto refresh = [box, items, &settings, key]
    {
        auto stored = settings.get(key).toString();
        // An empty or "default" sound is shown as "classic". Only this local copy changes, not the
        // store.
        if (key == ids::metronomeSound && (stored.isEmpty() || stored == "default"))
            stored = "classic";
        int id = 0;
        for (size_t i = 0; i < items.size() && id == 0; ++i)
            if (items[i].value == stored)
                id = static_cast<int>(i) + 1;
        // A text that isn't in the list shows the first item, where a whole number row would show
        // nothing. The store keeps its value until the user picks one.
        if (id == 0 && !items.empty())
            id = 1;
        box->setSelectedId(id, juce::dontSendNotification);
    };
    refresh();
    mRowRefreshers.push_back(refresh);
    combo.onChange = [box, items, &settings, key]
    {
        const int id = box->getSelectedId();
        if (id >= 1 && id <= static_cast<int>(items.size()))
            settings.set(key, items[static_cast<size_t>(id - 1)].value);
    };
}

// The toggle and both buttons sit in one component, which counts as the single control that its
// label needs.
void SettingsView::addStockSamplesRow(const juce::Identifier& key)
{
    auto* row = new StockSamplesRow();
    row->setComponentID("setting." + key.toString());
    row->toggle.setColour(juce::ToggleButton::tickColourId, rowAccent);
    styleRowButton(row->loadButton);
    styleRowButton(row->removeButton);
    row->loadButton.setComponentID("settings.stock-samples.load");
    row->removeButton.setComponentID("settings.stock-samples.remove");
    mPageContent.addAndMakeVisible(row);
    mRowControls.add(row);

    auto& settings = mServices.settings;
    auto& engine = mServices.engine;
    row->toggle.setToggleState(static_cast<bool>(settings.get(key)), juce::dontSendNotification);
    row->toggle.onClick = [row, &settings, key] { settings.set(key, row->toggle.getToggleState()); };
    row->loadButton.onClick = [this, &engine]
    {
        // Without a dialog to ask in, the click does nothing.
        if (mConfirmDialog == nullptr)
            return;
        // Both buttons use the same dialog, so each click must set its own action before the
        // dialog is shown, or the other button's would run.
        mConfirmDialog->onConfirm = [&engine] { engine.loadStockSamples(); };
        mConfirmDialog->show(
            "Load Stock Samples",
            "Load the 32 stock samples into all empty pads? Pads that already hold a sample are left "
            "untouched.",
            "Load", ConfirmDialog::Confirming::keepsWork);
    };
    row->removeButton.onClick = [this, &engine]
    {
        if (mConfirmDialog == nullptr)
            return;
        mConfirmDialog->onConfirm = [&engine] { engine.clearStockSamples(); };
        mConfirmDialog->show(
            "Remove Stock Samples",
            "Remove every pad currently holding a stock sample? There's no undo, and they'll reload on "
            "the next startup unless the 'Stock Samples' toggle is off.",
            "Remove", ConfirmDialog::Confirming::destroysWork);
    };
    const auto refresh = [row, &settings, &engine, key]
    {
        row->toggle.setToggleState(static_cast<bool>(settings.get(key)), juce::dontSendNotification);
        // Loading is offered only while the engine is in mode 0. This asks the engine itself, not
        // the stored sp1200Mode that the toggle rows look at.
        row->loadButton.setEnabled(engine.getMachineMode() == 0);
    };
    refresh();
    mRowRefreshers.push_back(refresh);
}

// The row is the one control added for its label. The box inside it is wired by addTextChoiceRow,
// which adds nothing to mRowControls, so the pairing holds.
void SettingsView::addSoundRow(const juce::Identifier& key)
{
    auto* row = new SoundRow();
    row->setComponentID("setting." + key.toString());
    styleRowButton(row->previewButton);
    styleRowButton(row->loadCustomButton);
    row->previewButton.setComponentID("settings.metronome.preview");
    row->loadCustomButton.setComponentID("settings.metronome.load-custom");
    mPageContent.addAndMakeVisible(row);
    mRowControls.add(row);
    addTextChoiceRow(key, row->choice);
    row->choice.setComponentID("setting." + key.toString());
    row->previewButton.onClick = [this] { mServices.engine.previewMetronomeSound(); };
    row->loadCustomButton.onClick = [this] { launchCustomMetronomeChooser(); };
}

// Lets the user pick a click sound, has the engine take it over and only then selects it in the
// settings.
void SettingsView::launchCustomMetronomeChooser()
{
    ShellDialogs::FileRequest request;
    request.title = "Load metronome click";
    request.initial = juce::File::getSpecialLocation(juce::File::userMusicDirectory);
    request.patterns = library::makeAudioFileWildcard();
    // The answer may come after the settings screen has closed, so the callback holds a weak
    // reference and not a plain pointer.
    dialogs().chooseFile(request,
                         [weak = juce::WeakReference<SettingsView>(this)](const juce::File& file)
                         {
                             // An empty file means that nothing was chosen.
                             if (weak == nullptr || file == juce::File())
                                 return;
                             auto& view = *weak;
                             // The engine goes first: if it refuses the file, the stored choice
                             // has not been touched and the old sound stays selected.
                             if (!view.mServices.engine.writeCustomMetronomeSound(file))
                             {
                                 view.dialogs().showMessage(
                                     ShellDialogs::Icon::warning, "Couldn't load click",
                                     "That file could not be decoded as audio. The metronome sound was left unchanged.",
                                     &view, {});
                                 return;
                             }
                             view.mServices.settings.set(ids::metronomeSound, juce::String("custom"));
                             // Moves the sound box to the new choice without waiting for the next
                             // tick.
                             view.refreshRows();
                         });
}
} // namespace ovra::ui
