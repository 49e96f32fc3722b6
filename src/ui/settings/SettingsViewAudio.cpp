// The audio page: the standalone program's output device, main pair, input, sample rate and
// buffer size, or a note that the host controls audio; then the group routing of both builds.
#include "ui/settings/SettingsView.h"

#include "model/Identifiers.h"
#include "model/MixerGroups.h"
#include "platform/LogLine.h"
#include "platform/Utf8Text.h"
#include "processor/IAudioOutputs.h"
#include "processor/settings/OutputRouting.h"
#include "processor/settings/SettingsStore.h"
#include "ui/kit/SettingsHeadings.h"
#include "ui/kit/SettingsPageLook.h"
#include "ui/settings/AudioDeviceChoices.h"
#include "ui/settings/StandaloneAudioDevices.h"

namespace ovra::ui
{
namespace
{
// Finds the type whose name matches the manager's current one. When no name matches, the first
// available type stands in, so the result is null only if the list of types is empty.
juce::AudioIODeviceType* currentDeviceType(juce::AudioDeviceManager& manager)
{
    const auto& types = manager.getAvailableDeviceTypes();
    if (types.isEmpty())
        return nullptr;
    for (auto* type : types)
        if (type->getTypeName() == manager.getCurrentAudioDeviceType())
            return type;
    return types.getFirst();
}

// Adds each item under the id it already carries, so the numbering of the choices is settled where
// the items are made, and the selection helpers must use the same ids.
void addItems(juce::ComboBox& combo, const std::vector<audiochoices::Item>& items)
{
    for (const auto& item : items)
        combo.addItem(item.text, item.id);
}
} // namespace

// Adds one label and one control per row. layoutRow pairs mRowLabels and mRowControls by index, so
// a row that added just one of the two would shift every control below it. The combo comes back
// empty: the callers fill it, select the current item and only then attach onChange.
juce::ComboBox* SettingsView::addChoiceRow(const juce::String& labelText, const juce::String& componentId)
{
    addRowLabel(labelText, componentId);
    auto* combo = new juce::ComboBox();
    combo->setComponentID(componentId);
    mPageContent.addAndMakeVisible(combo);
    mRowControls.add(combo);
    return combo;
}

// Each row follows the same order: add the items, select the stored or running value without
// notification, then attach the handler. Filling the page therefore never switches a device or
// writes a setting. The handlers capture their lists by value, because the item ids are positions
// in the list as it was when the page was built.
void SettingsView::buildAudioDevicePanel()
{
    auto* manager = isStandalone() ? ui::standaloneDeviceManager() : nullptr;
    // Without a device manager there are no device rows. The note takes their place, and
    // mDeviceManager, the change listener and the rows below are left alone.
    if (manager == nullptr)
    {
        mHostAudioLabel = std::make_unique<juce::Label>(
            "pluginAudioPanel",
            "Host controls audio I/O.\n\nThe device, sample rate, and buffer size are set by your DAW.");
        mHostAudioLabel->setJustificationType(juce::Justification::centred);
        mHostAudioLabel->setColour(juce::Label::textColourId, juce::Colour(settingsDimTextColour));
        mHostAudioLabel->setFont(settingsFont(16.0f));
        mHostAudioLabel->setComponentID("settings.audio.host-controlled");
        mPageContent.addAndMakeVisible(*mHostAudioLabel);
        buildRoutingSection();
        return;
    }

    // Kept for the handlers, which run long after this method has returned and test it for null
    // before they touch a device.
    mDeviceManager = manager;
    auto& settings = mServices.settings;
    auto* type = currentDeviceType(*manager);
    auto* device = manager->getCurrentAudioDevice();
    const auto setup = manager->getAudioDeviceSetup();
    const int n = mServices.outputs.outputChannelCount();

    if (type != nullptr)
    {
        const auto outputs = type->getDeviceNames(false);
        auto* output = addChoiceRow("Output", "setting.selectedOutputDevice");
        addItems(*output, audiochoices::outputItems(outputs));
        output->setSelectedId(audiochoices::outputSelection(outputs, settings.get(ids::selectedOutputDevice).toString()),
                              juce::dontSendNotification);
        // Id 1 is the default device and the ids from 2 up are the listed devices, so id 3 means
        // outputs[1]. The setting is written before the device is switched.
        output->onChange = [this, output, outputs]
        {
            auto* m = mDeviceManager;
            if (m == nullptr)
                return;
            auto& store = mServices.settings;
            // Read before the store is changed below, so that applyDeviceSetup can put this value
            // back if the new device fails to open.
            const auto previous = store.get(ids::selectedOutputDevice).toString();
            const int id = output->getSelectedId();
            juce::String name;
            if (id > 1)
            {
                if (id - 2 >= outputs.size())
                    return;
                name = outputs[id - 2];
                store.set(ids::selectedOutputDevice, name);
            }
            else
            {
                // The default is stored as an empty name, which keeps the choice "whatever the
                // default is" and not one particular device. The setup still needs a real name, so
                // the default is looked up now.
                store.set(ids::selectedOutputDevice, juce::String());
                if (auto* t = currentDeviceType(*m))
                {
                    // The names are fetched again because the default index refers to the type's
                    // present list, which may differ from the one captured when the page was
                    // built.
                    const auto names = t->getDeviceNames(false);
                    const int index = t->getDefaultDeviceIndex(false);
                    if (juce::isPositiveAndBelow(index, names.size()))
                        name = names[index];
                }
            }
            // With no default to be found, the setting stays written but the running device is not
            // touched.
            if (name.isEmpty())
                return;
            auto next = m->getAudioDeviceSetup();
            // Avoids a needless reopening, for example when the default is picked while the
            // default device is already the one in use. The setting has changed by then all the
            // same.
            if (next.outputDeviceName == name)
                return;
            next.outputDeviceName = name;
            // The channel set in the copied setup belongs to the old device. With this flag JUCE
            // ignores that set and opens the new device's default channels.
            next.useDefaultOutputChannels = true;
            applyDeviceSetup(*m, next, previous);
        };

        // Fewer than four channels hold only one full pair, so there would be nothing to choose.
        if (n >= 4)
        {
            auto* main = addChoiceRow("Main Output", "setting.mainOutputChannel");
            addItems(*main, audiochoices::mainOutputItems(n));
            const int mainChannel = mServices.outputs.getMainOutputChannel();
            main->setSelectedId(audiochoices::mainOutputSelection(mainChannel, n), juce::dontSendNotification);
            main->onChange = [this, main]
            {
                const int id = main->getSelectedId();
                // Stores the zero-based first channel of the pair: id 1 gives 0, id 2 gives 2 and
                // id 3 gives 4.
                if (id > 0)
                    mServices.settings.set(ids::mainOutputChannel, (id - 1) * 2);
                postRebuild();
            };
        }

        // Types that use one device for both directions get no input row, since the output choice
        // already settles the input.
        if (type->hasSeparateInputsAndOutputs())
        {
            auto* input = addChoiceRow("Input", "setting.selectedInputDevice");
            input->addItem("System Default", 1);
            std::vector<audiochoices::InputChoice> list;
            for (const auto& name : type->getDeviceNames(true))
            {
                juce::StringArray channelNames;
                // The device object is created only to read its channel names and is destroyed at
                // the end of this statement, before the next device is probed. If it can't be
                // created, the name list stays empty and the device is still passed on.
                if (std::unique_ptr<juce::AudioIODevice> probe{type->createDevice({}, name)})
                    channelNames = probe->getInputChannelNames();
                if (name.isNotEmpty())
                    input->addSectionHeading(util::wellFormedText(name));
                const auto before = list.size();
                audiochoices::appendInputChoices(name, channelNames, list);
                // The ids run on across all devices, with 1 taken by the system default. If the
                // first device gives two entries they get ids 2 and 3, and the second device
                // starts at 4. That keeps id - 2 a valid index into the one shared list.
                for (auto i = before; i < list.size(); ++i)
                    input->addItem(list[i].text, static_cast<int>(i) + 2);
            }
            input->setSelectedId(audiochoices::inputSelection(list, settings.get(ids::selectedInputDevice).toString(),
                                                              settings.get(ids::selectedInputChannels).toString()),
                                 juce::dontSendNotification);
            // Only writes the two settings; it makes no call to the device manager itself, unlike
            // the output handler.
            input->onChange = [this, input, list]
            {
                auto& store = mServices.settings;
                const int id = input->getSelectedId();
                if (id > 1 && id - 2 < static_cast<int>(list.size()))
                {
                    const auto& entry = list[static_cast<size_t>(id - 2)];
                    store.set(ids::selectedInputDevice, entry.device);
                    // Stored as first channel and count with a comma between them, so an entry
                    // that starts at 2 and spans two channels becomes "2,2".
                    store.set(ids::selectedInputChannels,
                              juce::String(entry.firstChannel) + "," + juce::String(entry.channelCount));
                }
                else
                {
                    // Both settings are cleared together, so no channel range of a former device
                    // stays behind with the default.
                    store.set(ids::selectedInputDevice, juce::String());
                    store.set(ids::selectedInputChannels, juce::String());
                }
            };
        }
    }

    // Rates and buffer sizes can only be asked of a current device, so both rows are absent when
    // there is none.
    if (device != nullptr)
    {
        const auto rates = device->getAvailableSampleRates();
        auto* rate = addChoiceRow("Sample Rate", "settings.audio.sample-rate");
        for (int i = 0; i < rates.size(); ++i)
            rate->addItem(audiochoices::rateText(rates[i]), i + 1);
        rate->setSelectedId(audiochoices::rateSelection(rates, setup.sampleRate), juce::dontSendNotification);
        rate->onChange = [this, rate, rates]
        {
            const int id = rate->getSelectedId();
            // The combo reports id 0 when nothing is selected, and that would index before the
            // start of the list.
            if (mDeviceManager == nullptr || id < 1 || id > rates.size())
                return;
            auto next = mDeviceManager->getAudioDeviceSetup();
            next.sampleRate = rates[id - 1];
            // Passes the output setting as it stands now. A failed rate change then finds it
            // unchanged in applyDeviceSetup and writes nothing to the store.
            applyDeviceSetup(*mDeviceManager, next,
                             mServices.settings.get(ids::selectedOutputDevice).toString());
        };

        const auto sizes = device->getAvailableBufferSizes();
        auto* buffer = addChoiceRow("Buffer Size", "settings.audio.buffer-size");
        // The item text is worked out with the sample rate read at the start of the build, while
        // the id is just the position plus one.
        for (int i = 0; i < sizes.size(); ++i)
            buffer->addItem(audiochoices::bufferText(sizes[i], setup.sampleRate), i + 1);
        buffer->setSelectedId(audiochoices::bufferSelection(sizes, setup.bufferSize), juce::dontSendNotification);
        buffer->onChange = [this, buffer, sizes]
        {
            const int id = buffer->getSelectedId();
            if (mDeviceManager == nullptr || id < 1 || id > sizes.size())
                return;
            auto next = mDeviceManager->getAudioDeviceSetup();
            next.bufferSize = sizes[id - 1];
            applyDeviceSetup(*mDeviceManager, next,
                             mServices.settings.get(ids::selectedOutputDevice).toString());
        };
    }

    manager->addChangeListener(this);
    // The flag is up only during this direct call, which brings the page in line with the manager
    // once. The manager's own change messages are delivered later through the message loop and
    // find it down.
    mDeviceSyncGuard = true;
    changeListenerCallback(manager);
    mDeviceSyncGuard = false;

    buildRoutingSection();
}

// Tries the setup and, on failure, goes back to the one before. Callers may already have stored
// the new device name, so they pass the old one for the store to be put back as well.
void SettingsView::applyDeviceSetup(juce::AudioDeviceManager& manager,
                                    const juce::AudioDeviceManager::AudioDeviceSetup& setup,
                                    const juce::String& previousOutputSetting)
{
    // This and the next line must come before the attempt, because a failed attempt changes what
    // the manager reports.
    const auto previous = manager.getAudioDeviceSetup();
    const bool hadDevice = manager.getCurrentAudioDevice() != nullptr;
    const auto error = manager.setAudioDeviceSetup(setup, true);
    if (error.isEmpty())
        return;
    // A device that does not open leaves none open: the one that played before comes back, and
    // the setting names it again.
    const auto restored = hadDevice ? manager.setAudioDeviceSetup(previous, true) : juce::String();
    auto& settings = mServices.settings;
    // Writes only on a difference. If the user went from A to B and B failed, the store holds B
    // and gets A back; after a failed rate or buffer change both sides are equal.
    if (settings.get(ids::selectedOutputDevice).toString() != previousOutputSetting)
        settings.set(ids::selectedOutputDevice, previousOutputSetting);
    util::logLine("Settings", "could not switch the audio device to \"" + setup.outputDeviceName + "\" (" + error +
                                  "); " +
                                  (restored.isEmpty() ? "kept \"" + previous.outputDeviceName + "\""
                                                      : "the previous device did not reopen either: " + restored));
}

// Builds one label and one combo per group in a scrolling area of its own. Both forms of the audio
// page end with this call.
void SettingsView::buildRoutingSection()
{
    mRoutingHeader = std::make_unique<ui::SettingsSectionHeader>("Group Routing");
    mRoutingHeader->setComponentID("settings.audio.group-routing");
    mPageContent.addAndMakeVisible(*mRoutingHeader);

    mRoutingViewport = std::make_unique<juce::Viewport>();
    mRoutingContent = std::make_unique<juce::Component>();
    // The false keeps ownership of the content with mRoutingContent; otherwise the viewport would
    // delete it too.
    mRoutingViewport->setViewedComponent(mRoutingContent.get(), false);
    mRoutingViewport->setScrollBarsShown(true, false, false, false);
    mPageContent.addAndMakeVisible(*mRoutingViewport);

    const auto groups = mServices.outputs.groupChannelList();
    const auto choices = mServices.outputs.outputChannelPairNames();
    // With nothing to route to, a single label replaces the group rows and mRoutingChoices gets no
    // entries.
    if (choices.empty())
    {
        auto* label = new juce::Label({}, "No audio outputs available.");
        label->setColour(juce::Label::textColourId, juce::Colour(settingsDimTextColour));
        label->setFont(settingsFont(14.0f));
        mRoutingContent->addAndMakeVisible(label);
        mRoutingLabels.add(label);
        return;
    }

    auto& routing = mServices.outputs.getOutputRouting();
    for (const int g : groups)
    {
        auto* label = new juce::Label({}, MixerGroups::defaultName(g));
        label->setColour(juce::Label::textColourId, juce::Colour(settingsTextColour));
        label->setFont(settingsFont(14.0f));
        label->setComponentID("settings.audio.group-routing");
        mRoutingContent->addAndMakeVisible(label);
        mRoutingLabels.add(label);

        auto* choice = new juce::ComboBox();
        choice->setColour(juce::ComboBox::backgroundColourId, juce::Colour(settingsBackgroundColour));
        choice->setColour(juce::ComboBox::textColourId, juce::Colour(settingsTextColour));
        choice->setColour(juce::ComboBox::outlineColourId, juce::Colour(settingsAccentColour));
        // Choices without a name are left out but their ids are skipped, not reused: if the second
        // of three is unnamed, the items have ids 1 and 3. So id - 1 is still the right index into
        // choices.
        for (size_t i = 0; i < choices.size(); ++i)
            if (choices[i].name.isNotEmpty())
                choice->addItem(choices[i].name, static_cast<int>(i) + 1);
        const int bus = routing.outputBusOf(g - 1, 0);
        const int width = routing.outputWidthOf(g - 1, 2);
        // A choice matches only if both bus and width agree. When none does, the combo shows the
        // first choice, but the stored routing stays as it was until the user picks something.
        int selected = 1;
        for (size_t i = 0; i < choices.size(); ++i)
            if (choices[i].bus == bus && choices[i].width == width)
            {
                selected = static_cast<int>(i) + 1;
                break;
            }
        choice->setSelectedId(selected, juce::dontSendNotification);
        choice->setComponentID("settings.audio.group-routing");
        choice->onChange = [this, choice, choices, g]
        {
            const int id = choice->getSelectedId();
            if (id < 1 || id > static_cast<int>(choices.size()))
                return;
            const auto& picked = choices[static_cast<size_t>(id - 1)];
            // Groups are numbered from 1 here and from 0 in the routing. The change has to be made
            // before the push, which otherwise would send the old routing to the engine.
            mServices.outputs.getOutputRouting().setChannelOutput(g - 1, picked.bus, picked.width);
            mServices.outputs.pushOutputRoutingToEngine();
        };
        mRoutingContent->addAndMakeVisible(choice);
        mRoutingChoices.add(choice);
    }
}
} // namespace ovra::ui
