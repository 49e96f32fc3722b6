// The audio page's device rows, the device switch that falls back to the device that played,
// and the note shown inside a host.
#include "ui/settings/AudioDevicePanel.h"

#include "model/Identifiers.h"
#include "platform/LogLine.h"
#include "platform/Utf8Text.h"
#include "processor/IAudioOutputs.h"
#include "processor/settings/SettingsStore.h"
#include "ui/kit/SettingsHeadings.h"
#include "ui/kit/SettingsPageLook.h"
#include "ui/settings/AudioDeviceChoices.h"

namespace ovra::ui
{
namespace
{
// Finds the type object whose name the manager reports as current. Without a match the first type
// stands in, and null comes back only when there are no types at all.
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

void addItems(juce::ComboBox& combo, const std::vector<audiochoices::Item>& items)
{
    for (const auto& item : items)
        combo.addItem(item.text, item.id);
}
} // namespace

AudioDevicePanel::AudioDevicePanel(SettingsStore& settings, IAudioOutputs& outputs, juce::Component& content,
                                   AudioDevicePanelHost& host)
    : mSettings(settings)
    , mOutputs(outputs)
    , mContent(content)
    , mHost(host)
    , mRouting(outputs)
{
}

AudioDevicePanel::~AudioDevicePanel()
{
    destroy();
}

// The destructor calls this too, so it has to work on a page that is already down or was never
// built. The listener is removed while the pointer is still set, which means the device manager
// must still be alive at this point.
void AudioDevicePanel::destroy()
{
    if (mDeviceManager != nullptr)
        mDeviceManager->removeChangeListener(this);
    mDeviceManager = nullptr;
    mRouting.destroy();
    mHostAudioLabel.reset();
}

void AudioDevicePanel::build(juce::AudioDeviceManager* manager)
{
    // Without a manager mDeviceManager stays null, and the page has no device rows, only the note
    // and the routing section.
    if (manager == nullptr)
    {
        buildHostNote();
        mRouting.build(mContent);
        return;
    }

    mDeviceManager = manager;
    auto* type = currentDeviceType(*manager);
    auto* device = manager->getCurrentAudioDevice();
    const auto setup = manager->getAudioDeviceSetup();
    const int n = mOutputs.outputChannelCount();

    if (type != nullptr)
    {
        buildOutputRow(*type);
        // Below 4 outputs there is at most one whole pair, so there would be nothing to choose.
        if (n >= 4)
            buildMainOutputRow(n);
        if (type->hasSeparateInputsAndOutputs())
            buildInputRow(*type);
    }
    // Rates and buffer sizes come from the open device, so without one these two rows are left
    // out.
    if (device != nullptr)
    {
        buildRateRow(*device, setup.sampleRate);
        buildBufferRow(*device, setup);
    }

    manager->addChangeListener(this);
    // The direct call saves the settings once for the page just built. The guard suppresses the
    // rebuild request for this call alone; without it each build would ask for the next one.
    // Changes that the manager announces later find the guard down and do rebuild the page.
    mDeviceSyncGuard = true;
    changeListenerCallback(manager);
    mDeviceSyncGuard = false;

    mRouting.build(mContent);
}

void AudioDevicePanel::buildHostNote()
{
    mHostAudioLabel = std::make_unique<juce::Label>(
        "pluginAudioPanel",
        "Host controls audio I/O.\n\nThe device, sample rate, and buffer size are set by your DAW.");
    mHostAudioLabel->setJustificationType(juce::Justification::centred);
    mHostAudioLabel->setColour(juce::Label::textColourId, juce::Colour(settingsDimTextColour));
    mHostAudioLabel->setFont(settingsFont(16.0f));
    mHostAudioLabel->setComponentID("settings.audio.host-controlled");
    mContent.addAndMakeVisible(*mHostAudioLabel);
}

void AudioDevicePanel::buildOutputRow(juce::AudioIODeviceType& type)
{
    const auto outputs = type.getDeviceNames(false);
    auto* output = &mHost.addChoiceRow("Output", "setting.selectedOutputDevice");
    addItems(*output, audiochoices::outputItems(outputs));
    output->setSelectedId(
        audiochoices::outputSelection(outputs, mSettings.get(ids::selectedOutputDevice).toString()),
        juce::dontSendNotification);
    // The lambda keeps its own copy of the names, so an id still leads to the name it was built
    // from even if the type's device list has changed since.
    output->onChange = [this, output, outputs] { outputChosen(output->getSelectedId(), outputs); };
}

// Stores the choice first, then opens the device. Id 1 stores an empty name, and id i + 2 stands
// for outputs[i], so id 3 picks outputs[1].
void AudioDevicePanel::outputChosen(int id, const juce::StringArray& outputs)
{
    auto* m = mDeviceManager;
    if (m == nullptr)
        return;
    // Read before the setting is overwritten, since applyDeviceSetup() needs the old value to put
    // back when the switch fails.
    const auto previous = mSettings.get(ids::selectedOutputDevice).toString();
    juce::String name;
    if (id > 1)
    {
        if (id - 2 >= outputs.size())
            return;
        name = outputs[id - 2];
        mSettings.set(ids::selectedOutputDevice, name);
    }
    else
    {
        // The setting stays empty to mean the system default, while the setup needs a real name,
        // so the type's default device is looked up. If its index is out of range the name stays
        // empty and the open device is left as it is.
        mSettings.set(ids::selectedOutputDevice, juce::String());
        if (auto* t = currentDeviceType(*m))
        {
            const auto names = t->getDeviceNames(false);
            const int index = t->getDefaultDeviceIndex(false);
            if (juce::isPositiveAndBelow(index, names.size()))
                name = names[index];
        }
    }
    if (name.isEmpty())
        return;
    auto next = m->getAudioDeviceSetup();
    // The device is already the one in use, for example when System Default resolves to it. The
    // setting has changed by now, but nothing is reopened.
    if (next.outputDeviceName == name)
        return;
    next.outputDeviceName = name;
    // Lets the manager choose the output channels for the new device instead of carrying over the
    // channel mask of the old one.
    next.useDefaultOutputChannels = true;
    applyDeviceSetup(*m, next, previous);
}

void AudioDevicePanel::buildMainOutputRow(int channels)
{
    auto* main = &mHost.addChoiceRow("Main Output", "setting.mainOutputChannel");
    addItems(*main, audiochoices::mainOutputItems(channels));
    const int mainChannel = mOutputs.getMainOutputChannel();
    main->setSelectedId(audiochoices::mainOutputSelection(mainChannel, channels), juce::dontSendNotification);
    main->onChange = [this, main]
    {
        const int id = main->getSelectedId();
        // Reverses mainOutputSelection(): id 2, shown as "Out 3-4", stores the zero-based first
        // channel 2.
        if (id > 0)
            mSettings.set(ids::mainOutputChannel, (id - 1) * 2);
        mHost.rebuildPageLater();
    };
}

void AudioDevicePanel::buildInputRow(juce::AudioIODeviceType& type)
{
    auto* input = &mHost.addChoiceRow("Input", "setting.selectedInputDevice");
    input->addItem("System Default", 1);
    std::vector<audiochoices::InputChoice> list;
    for (const auto& name : type.getDeviceNames(true))
    {
        juce::StringArray channelNames;
        // The device object is created only to ask for its channel names and is deleted at the end
        // of this statement without being opened. If none can be created the names stay empty, and
        // appendInputChoices() adds its single pair entry.
        if (std::unique_ptr<juce::AudioIODevice> probe{type.createDevice({}, name)})
            channelNames = probe->getInputChannelNames();
        if (name.isNotEmpty())
            input->addSectionHeading(platform::wellFormedText(name));
        // Ids run on through all devices because the list is shared. A first device with two
        // channels adds three entries with ids 2 to 4, so the next device starts at 5. Section
        // headings take no id and do not shift the count.
        const auto before = list.size();
        audiochoices::appendInputChoices(name, channelNames, list);
        for (auto i = before; i < list.size(); ++i)
            input->addItem(list[i].text, static_cast<int>(i) + 2);
    }
    input->setSelectedId(audiochoices::inputSelection(list,
                                                      mSettings.get(ids::selectedInputDevice).toString(),
                                                      mSettings.get(ids::selectedInputChannels).toString()),
                         juce::dontSendNotification);
    input->onChange = [this, input, list]
    {
        const int id = input->getSelectedId();
        if (id > 1 && id - 2 < static_cast<int>(list.size()))
        {
            const auto& entry = list[static_cast<size_t>(id - 2)];
            mSettings.set(ids::selectedInputDevice, entry.device);
            // Stored as "first,count" with a zero-based first channel: input 3 alone becomes
            // "2,1". inputSelection() has this text parsed again when the page is next built.
            mSettings.set(ids::selectedInputChannels,
                          juce::String(entry.firstChannel) + "," + juce::String(entry.channelCount));
        }
        else
        {
            // Both settings are cleared together, so no channel choice outlives the device it
            // belonged to.
            mSettings.set(ids::selectedInputDevice, juce::String());
            mSettings.set(ids::selectedInputChannels, juce::String());
        }
    };
}

void AudioDevicePanel::buildRateRow(juce::AudioIODevice& device, double currentRate)
{
    const auto rates = device.getAvailableSampleRates();
    auto* rate = &mHost.addChoiceRow("Sample Rate", "settings.audio.sample-rate");
    for (int i = 0; i < rates.size(); ++i)
        rate->addItem(audiochoices::rateText(rates[i]), i + 1);
    rate->setSelectedId(audiochoices::rateSelection(rates, currentRate), juce::dontSendNotification);
    rate->onChange = [this, rate, rates]
    {
        const int id = rate->getSelectedId();
        // An id of 0 means that the box has no selection, which also happens when no listed rate
        // was close to the current one.
        if (mDeviceManager == nullptr || id < 1 || id > rates.size())
            return;
        // Starts from the setup in force now, not the one at build time, so that only the rate
        // changes.
        auto next = mDeviceManager->getAudioDeviceSetup();
        next.sampleRate = rates[id - 1];
        // The output setting is not touched by a rate change, so its current value is passed as
        // the one to restore and a failure leaves it unchanged.
        applyDeviceSetup(*mDeviceManager, next, mSettings.get(ids::selectedOutputDevice).toString());
    };
}

void AudioDevicePanel::buildBufferRow(juce::AudioIODevice& device,
                                      const juce::AudioDeviceManager::AudioDeviceSetup& setup)
{
    const auto sizes = device.getAvailableBufferSizes();
    auto* buffer = &mHost.addChoiceRow("Buffer Size", "settings.audio.buffer-size");
    // The milliseconds hold for the setup's rate at build time. A later rate change reaches
    // changeListenerCallback(), which has the page and these texts built again.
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
        applyDeviceSetup(*mDeviceManager, next, mSettings.get(ids::selectedOutputDevice).toString());
    };
}

// Tries the setup and goes back to the previous one if the manager returns an error text; an empty
// text means success. previousOutputSetting is the stored name to return to, which can be empty
// for System Default and so differ from the name in the setup.
void AudioDevicePanel::applyDeviceSetup(juce::AudioDeviceManager& manager,
                                        const juce::AudioDeviceManager::AudioDeviceSetup& setup,
                                        const juce::String& previousOutputSetting)
{
    // Has to be taken before the attempt, as the manager's state may be different afterwards.
    const auto previous = manager.getAudioDeviceSetup();
    const bool hadDevice = manager.getCurrentAudioDevice() != nullptr;
    const auto error = manager.setAudioDeviceSetup(setup, true);
    if (error.isEmpty())
        return;
    // A device that does not open leaves none open: the one that played before comes back, and
    // the setting names it again.
    const auto restored = hadDevice ? manager.setAudioDeviceSetup(previous, true) : juce::String();
    // Differs only after outputChosen(), which has already stored the new name; for a rate or
    // buffer change nothing is written.
    if (mSettings.get(ids::selectedOutputDevice).toString() != previousOutputSetting)
        mSettings.set(ids::selectedOutputDevice, previousOutputSetting);
    platform::logLine("Settings",
                  "could not switch the audio device to \"" + setup.outputDeviceName + "\" (" + error +
                      "); " +
                      (restored.isEmpty() ? "kept \"" + previous.outputDeviceName + "\""
                                          : "the previous device did not reopen either: " + restored));
}

void AudioDevicePanel::changeListenerCallback(juce::ChangeBroadcaster* source)
{
    if (mDeviceManager == nullptr || source != mDeviceManager)
        return;
    // Runs for the guarded call from build() as well; only the rebuild below is held back by the
    // guard.
    mSettings.save();
    if (!mDeviceSyncGuard)
        mHost.rebuildPageLater();
}

// Rows placed by the screen have already been cut from the area, so the routing section gets what
// remains. False means that there was nothing to place.
bool AudioDevicePanel::layout(juce::Rectangle<int>& area)
{
    if (mRouting.isBuilt())
    {
        mRouting.layout(area);
        return true;
    }
    if (mHostAudioLabel == nullptr)
        return false;
    const int aw = juce::jmax(0, area.getWidth());
    const int ah = juce::jmax(0, area.getHeight());
    mHostAudioLabel->setBounds(0, ah / 3, aw, juce::jmax(0, ah - 2 * (ah / 3)));
    return true;
}
} // namespace ovra::ui
