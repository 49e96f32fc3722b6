/*
 * Builds the storage page from a summary label, three buttons and a scrolled list, all of them
 * showing the state held in mModel. Neither the label nor the list watches the model, so code that
 * changes ticks or rows must call updateSummary() and repaint the list itself. A change in the
 * number of rows needs resized() as well, since the list's height follows from it. Deleting goes
 * through the confirm function, and the folder is listed again once the deletion has run.
 */
#include "ui/settings/StoragePanel.h"

#include "project/ProjectDocument.h"
#include "ui/kit/SettingsPageLook.h"

namespace ovra::ui
{
// The function handed on keeps a reference to the document, and the model holds that function for
// as long as the panel lives, so the document must outlive the panel.
StoragePanel::StoragePanel(project::ProjectDocument& document, Confirm confirm)
    : StoragePanel([&document] { return document.referencedStoreHashes(); }, juce::File(),
                   std::move(confirm))
{
}

StoragePanel::StoragePanel(std::function<std::set<juce::String>()> referencedHashes, const juce::File& storeFolder,
                           Confirm confirm)
    : mConfirm(std::move(confirm))
{
    // Both fields must be set before build(), which ends with the first listing of the folder.
    mModel.storeFolder = storeFolder;
    mModel.referencedHashes = std::move(referencedHashes);
    build();
}

// Creates every child before the closing resized() call, because resized() dereferences each of
// them without a check.
void StoragePanel::build()
{
    const juce::Colour shade(settingsSurfaceColour);
    const juce::Colour text(settingsTextColour);
    mSummaryLabel = std::make_unique<juce::Label>();
    mSummaryLabel->setFont(settingsFont(14.0f));
    mSummaryLabel->setColour(juce::Label::textColourId, text);
    addAndMakeVisible(*mSummaryLabel);

    auto makeButton = [&](const juce::String& label)
    {
        auto button = std::make_unique<juce::TextButton>(label);
        button->setColour(juce::TextButton::buttonColourId, shade);
        button->setColour(juce::TextButton::textColourOffId, text);
        button->setColour(juce::TextButton::textColourOnId, text);
        addAndMakeVisible(*button);
        return button;
    };
    mSelectOldButton = makeButton("Select old (30d)");
    mDeleteButton = makeButton("Delete");
    mRefreshButton = makeButton("Refresh");
    mSelectOldButton->onClick = [this]
    {
        mModel.selectOld(juce::Time::currentTimeMillis());
        updateSummary();
        mList->repaint();
    };
    mDeleteButton->onClick = [this] { requestDelete(); };
    mRefreshButton->onClick = [this] { refreshNow(); };

    mList = std::make_unique<List>(*this);
    mViewport = std::make_unique<juce::Viewport>();
    // With false the viewport does not own the list; mList does, and the destructor relies on
    // that.
    mViewport->setViewedComponent(mList.get(), false);
    mViewport->setScrollBarsShown(true, false, false, false);
    addAndMakeVisible(*mViewport);

    mSummaryLabel->setComponentID("settings.storage.summary");
    mList->setComponentID("settings.storage.list");
    mSelectOldButton->setComponentID("settings.storage.select-old");
    mDeleteButton->setComponentID("settings.storage.delete");
    mRefreshButton->setComponentID("settings.storage.refresh");

    // The listing comes first, since the summary text and the list's height are both worked out
    // from its rows.
    mModel.refresh(juce::Time::currentTimeMillis());
    updateSummary();
    resized();
    mList->repaint();
}

// Detaches the list before deleting it, so that the viewport is never left holding a deleted
// component.
StoragePanel::~StoragePanel()
{
    mViewport->setViewedComponent(nullptr, false);
    mList.reset();
    mViewport.reset();
}

void StoragePanel::refreshNow()
{
    mModel.refresh(juce::Time::currentTimeMillis());
    updateSummary();
    // Called directly because a new row count leaves the panel's own size as it was, and JUCE
    // calls resized() by itself only on a size change.
    resized();
    mList->repaint();
}

// The answer may arrive after the panel has been closed, so both callbacks hold a SafePointer and
// do nothing once it is null. Without a confirm function no question is asked and nothing is
// deleted.
void StoragePanel::requestDelete()
{
    const juce::Component::SafePointer<StoragePanel> safe(this);
    mModel.deleteSelected(
        [safe](const juce::String& message, std::function<void()> action)
        {
            if (safe == nullptr || !safe->mConfirm)
                return;
            safe->mConfirm(message,
                           [safe, action = std::move(action)]
                           {
                               if (safe == nullptr)
                                   return;
                               // The action comes from mModel, a member of this panel, which is
                               // why it runs only while the panel exists. The refresh follows it
                               // so that the rows match what is left in the folder.
                               action();
                               safe->refreshNow();
                           });
        });
}

void StoragePanel::updateSummary()
{
    // Three files of 2 MB together, one of 1 KB ticked, read "3 entries, 2.0 MB  |  1 selected
    // (1.0 KB)"; without ticks the part from the bar on is left out.
    auto text = juce::String(static_cast<int>(mModel.rows.size())) + " entries, " + formatByteSize(mModel.totalBytes());
    const int k = mModel.selectedCount();
    if (k >= 1)
        text += "  |  " + juce::String(k) + " selected (" + formatByteSize(mModel.selectedBytes()) + ")";
    mSummaryLabel->setText(text, juce::dontSendNotification);
    mDeleteButton->setEnabled(k >= 1);
}

void StoragePanel::resized()
{
    auto area = getLocalBounds();
    auto take = [&area](int h) { return area.removeFromTop(juce::jmin(h, area.getHeight())); };
    mSummaryLabel->setBounds(take(28));
    take(6);
    auto strip = take(36);
    take(10);
    mViewport->setBounds(area);

    // The strip's buttons from the left: Select old, 8 px, Delete, 8 px, Refresh.
    const int b = juce::jmin(getWidth() / 3, 168) - 8;
    // A width of 600 gives min(200, 168) - 8 = 160 px a button, a width of 300 gives 92. Below 24
    // px the button width turns negative, and the limit raises it to 0.
    auto slice = [&strip](int width) { return strip.removeFromLeft(juce::jlimit(0, strip.getWidth(), width)); };
    mSelectOldButton->setBounds(slice(b));
    slice(8);
    mDeleteButton->setBounds(slice(b));
    slice(8);
    mRefreshButton->setBounds(slice(b));

    // The scroll bar's width is left free so that it does not cover the status column. An empty
    // list keeps the height of one row for its message.
    const int listWidth = juce::jmax(10, getWidth() - mViewport->getScrollBarThickness());
    mList->setSize(listWidth, juce::jmax(static_cast<int>(mModel.rows.size()), 1) * rowHeight);
}

StoragePanel::List::List(StoragePanel& panel)
    : mPanel(&panel)
{
}

void StoragePanel::List::mouseDown(const juce::MouseEvent& e)
{
    const int y = e.getPosition().y;
    // Integer division rounds towards zero, so without this check a y of -5 would count as row 0.
    // A y of 70 gives row 2.
    if (y < 0)
        return;
    const int index = y / rowHeight;
    if (!mPanel->mModel.toggle(index))
        return;
    mPanel->updateSummary();
    repaint();
}

void StoragePanel::List::paint(juce::Graphics& g)
{
    // Read once, so that all ages in one paint are measured against the same moment.
    const auto nowMs = juce::Time::currentTimeMillis();
    const int w = getWidth();
    const auto& rows = mPanel->mModel.rows;
    const juce::Colour accent(settingsAccentColour);
    const juce::Colour dim(settingsDimTextColour);
    if (rows.empty())
    {
        g.setColour(dim);
        g.setFont(settingsFont(14.0f));
        g.drawText("The shared sample store is empty.", 8, 0, juce::jmax(0, w - 16), juce::jmax(0, juce::jmin(getHeight(), rowHeight)),
                   juce::Justification::centredLeft, false);
        return;
    }
    g.setFont(settingsFont(13.0f));
    for (size_t i = 0; i < rows.size(); ++i)
    {
        const auto& row = rows[i];
        const int y = static_cast<int>(i) * rowHeight;
        if (row.selected)
        {
            g.setColour(juce::Colour(0x592796dd));
            g.fillRect(0, y, w, rowHeight);
        }
        else if (i % 2 == 1)
        {
            g.setColour(juce::Colour(0x59333333));
            g.fillRect(0, y, w, rowHeight);
        }
        g.setColour(row.deletable ? juce::Colour(settingsTextColour) : dim);
        const int inner = juce::jmax(0, w - 16);
        int x = 8;
        int free = inner;
        // Hands out cells from left to right and keeps x and free up to date, so the calls must
        // stay in drawing order. With inner at 600 the name takes 200, then 400 / 4, 300 / 3 and
        // 200 / 2 give three columns of 100, and the status gets the last 100 along with any
        // rounding remainder.
        auto column = [&](int width)
        {
            const juce::Rectangle<int> cell(x, y, width, rowHeight);
            x += width;
            free -= width;
            return cell;
        };
        const auto name = (row.selected ? juce::String("[x] ") : juce::String("[ ] ")) +
                          (row.isStagingFile ? "temp " + row.file.getFileName().substring(0, 8) : row.hash.substring(0, 12));
        g.drawText(name, column(inner / 3), juce::Justification::centredLeft, true);
        g.drawText(formatByteSize(row.sizeBytes), column(free / 4), juce::Justification::centredLeft, false);
        g.drawText("age " + formatStorageAge(row.createdMs, nowMs), column(free / 3), juce::Justification::centredLeft,
                   false);
        g.drawText("seen " + formatStorageAge(row.lastSeenMs, nowMs), column(free / 2),
                   juce::Justification::centredLeft, false);
        const auto status = column(free);
        // In use is tested first, because a referenced file that is also not deletable should read
        // "IN USE" and not "BUSY".
        if (row.inUse)
        {
            g.setColour(accent);
            g.drawText("IN USE", status, juce::Justification::centredRight, false);
        }
        else if (!row.deletable)
        {
            g.setColour(dim);
            g.drawText("BUSY", status, juce::Justification::centredRight, false);
        }
    }
}
} // namespace ovra::ui
