/*
 * Carries out the MIDI mapping verbs on the LCD. A verb opens a device list, a digit is turned
 * into an action by the page model, and that action opens the list of load sources, closes the
 * page or runs the verb through the MIDI services. Both lists share one page, Page::mappingList,
 * so opening either restarts the list position.
 */
#include "ui/frontpanel/MappingPageFamily.h"

#include "ui/frontpanel/PanelLcd.h"

#include "frontpanel/HistoryPages.h"
#include "frontpanel/LcdPageModel.h"

namespace ovra::ui
{
using frontpanel::Page;

MappingPageFamily::MappingPageFamily(frontpanel::LcdPageModel& pages, PanelLcd& lcd,
                                     const ServiceLink<PanelMidiServices>& services, Panel panel)
    : mPages(pages), mLcd(lcd), mServices(services), mPanel(std::move(panel))
{
}

MappingPageFamily::~MappingPageFamily() = default;

void MappingPageFamily::openDevicePage(int verb)
{
    mLcd.endTransient();
    // Asked for at each opening. An empty answer returns before any page state changes; with no
    // owner attached the list is empty too, so the message appears then as well.
    const auto devices = mServices->listMidiDevices();
    if (devices.isEmpty())
        return mLcd.showMessage("No MIDI device", PanelLcd::messageMs);
    mPages.mapping.openDevices(verb, devices);
    // Must follow openDevices() and come before draw(), which reads the selected and top rows of
    // this list.
    mPages.mappingList.start(mPages.mapping.count());
    mPages.openPages.open(Page::mappingList);
    draw();
}

void MappingPageFamily::openLoadFromPage(const juce::String& device)
{
    mLcd.endTransient();
    mPages.mapping.openLoadFrom(device);
    mPages.mappingList.start(mPages.mapping.count());
    mPages.openPages.open(Page::mappingList);
    draw();
}

void MappingPageFamily::draw()
{
    mLcd.writeRows(mPages.mapping.pageRows(mPages.mappingList.selected(), mPages.mappingList.top()));
}

void MappingPageFamily::close()
{
    // The page is marked closed before the panel draws anything. Home is drawn here only when
    // closeMidiMenu() had no open menu to close.
    mPages.openPages.close(Page::mappingList);
    mPages.mapping.close();
    mPages.mappingList.start(0);
    if (!mPanel.closeMidiMenu())
        mPanel.refreshHome();
}

void MappingPageFamily::digit(int digit)
{
    using Action = frontpanel::MappingListPage::Digit::Action;
    // Taken before anything closes, because the verb and device are still needed after close() has
    // reset the mapping model.
    const auto answer =
        mPages.mapping.digit(digit, mPages.mappingList.selected(), mPages.openPages.isOpen(Page::mappingList));
    switch (answer.action)
    {
        case Action::none:
            return;
        case Action::chooseLoadSource:
            return openLoadFromPage(answer.device);
        case Action::loadSaved:
        case Action::importFromFile:
        case Action::runVerb:
            // These three actions share the closing, which comes first so that home is not drawn
            // over a message shown afterwards. What is left after the two tests below is the
            // import.
            if (mPages.openPages.isOpen(Page::mappingList))
                close();
            if (answer.action == Action::runVerb)
                return runVerb(answer.verb, answer.device);
            if (answer.action == Action::loadSaved)
                return loadSaved(answer.device);
            return mServices->importMidiMappingFromFile(answer.device);
        case Action::close:
            return close();
    }
}

void MappingPageFamily::loadSaved(const juce::String& device)
{
    if (const auto text = mServices->runMidiMapping(frontpanel::MappingListPage::loadVerb, device); text.isNotEmpty())
        mLcd.showMessage(text, PanelLcd::messageMs);
}

void MappingPageFamily::runVerb(int verb, const juce::String& device)
{
    using Mapping = frontpanel::MappingListPage;
    // Load needs a source first, so it returns with the MIDI menu still as it was.
    if (verb == Mapping::loadVerb)
        return openLoadFromPage(device);
    mPanel.closeMidiMenu();
    // The answers to a question come later, when this object may be gone; get() is then null and
    // they do nothing.
    juce::WeakReference<MappingPageFamily> self(this);
    if (verb == Mapping::saveVerb)
    {
        const auto text = mServices->runMidiMapping(Mapping::saveVerb, device);
        // The start of the service's message is the test of success: a text beginning "Saved"
        // leads to the export question, any other non-empty text is just shown.
        if (mServices->offersMappingExport() && text.startsWith("Saved"))
        {
            mPanel.confirm(
                "Export to file?", device,
                [self, device]
                {
                    if (auto* mapping = self.get(); mapping != nullptr)
                        mapping->mServices->exportMidiMappingToFile(device);
                },
                [self, text]
                {
                    if (auto* mapping = self.get())
                        mapping->mLcd.showMessage(text, PanelLcd::messageMs);
                });
            // Set once the question is open, then the rows are written again so that the hint
            // shows.
            mPages.confirm.setHint("Saved");
            return mLcd.writeCentred(mPages.confirm.rows());
        }
        if (text.isNotEmpty())
            mLcd.showMessage(text, PanelLcd::messageMs);
        return;
    }
    // Nothing is cleared until the user says yes; the empty last argument means that no does
    // nothing more.
    if (verb == Mapping::clearVerb)
        mPanel.confirm("Clear mapping?", device,
                       [self, device]
                       {
                           auto* mapping = self.get();
                           if (mapping == nullptr)
                               return;
                           if (const auto text = mapping->mServices->runMidiMapping(Mapping::clearVerb, device);
                               text.isNotEmpty())
                               mapping->mLcd.showMessage(text, PanelLcd::messageMs);
                       },
                       {});
}
} // namespace ovra::ui
