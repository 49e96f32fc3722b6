/*
 * Runs the checkpoint list: it fetches rows from the services into the page model, draws them, and
 * turns digits into actions the model chooses. Clearing and restoring pass through the panel's
 * confirm question first. A restore marks the model as restoring, which holds back list drawing
 * until a later message has done the work. Callbacks that run later hold a weak reference, so they
 * do nothing once this object is gone.
 */
#include "ui/frontpanel/HistoryPageFamily.h"

#include "ui/frontpanel/PanelLcd.h"

#include "frontpanel/LcdPageModel.h"

#include <juce_events/juce_events.h>

namespace ovra::ui
{
namespace
{
constexpr int historyMessageMs = 2000;
} // namespace

using frontpanel::Page;

HistoryPageFamily::HistoryPageFamily(frontpanel::LcdPageModel& pages, PanelLcd& lcd,
                                     const ServiceLink<PanelHistoryServices>& services, Panel panel)
    : mPages(pages), mLcd(lcd), mServices(services), mPanel(std::move(panel))
{
}

HistoryPageFamily::~HistoryPageFamily() = default;

void HistoryPageFamily::open()
{
    mLcd.endTransient();
    mPages.historyList.start(0);
    refreshRows();
    mPages.openPages.open(Page::history);
    // Has to be reset before the draw, which paints nothing while a restore is marked.
    mPages.undoHistory.setRestoring(false);
    draw();
}

void HistoryPageFamily::refreshRows()
{
    mPages.undoHistory.setRows(mServices->getHistoryRows());
    // The new list may be shorter than the old one, so the selection is brought back within it.
    mPages.historyList.keepWithin(mPages.undoHistory.count());
}

void HistoryPageFamily::draw()
{
    // Leaves the restoring text on the LCD instead of painting the list over it.
    if (mPages.undoHistory.isRestoring())
        return;
    mLcd.writeRows(mPages.undoHistory.pageRows(mPages.historyList.selected(), mPages.historyList.top()));
}

void HistoryPageFamily::close()
{
    mPages.openPages.close(Page::history);
    mPages.undoHistory.close();
    mPages.historyList.start(0);
    mPanel.refreshHome();
}

void HistoryPageFamily::digit(int digit)
{
    using Action = frontpanel::UndoHistoryPage::Digit::Action;
    const auto answer =
        mPages.undoHistory.digit(digit, mPages.historyList.selected(), mPages.openPages.isOpen(Page::history));
    juce::WeakReference<HistoryPageFamily> self(this);
    switch (answer.action)
    {
        case Action::none:
            return;
        case Action::askClear:
            return mPanel.confirm("Clear history?", answer.subject,
                                  [self]
                                  {
                                      auto* history = self.get();
                                      if (history == nullptr)
                                          return;
                                      history->mServices->clearHistory();
                                      // The rows are fetched again so that the model stops listing
                                      // the checkpoints that were cleared.
                                      history->refreshRows();
                                      history->mLcd.showLines({"History cleared"}, PanelLcd::messageMs);
                                  },
                                  {});
        case Action::audioMissing:
            return mLcd.showLines({"Checkpoint audio", "missing"}, historyMessageMs);
        case Action::askRestore:
            return mPanel.confirm("Restore?", answer.subject,
                                  [self, row = answer.row]
                                  {
                                      if (auto* history = self.get())
                                          history->beginRestore(row);
                                  },
                                  {});
        case Action::close:
            return close();
    }
}

void HistoryPageFamily::beginRestore(const frontpanel::HistoryRow& row)
{
    mPages.undoHistory.setRestoring(true);
    mLcd.writeRows(frontpanel::UndoHistoryPage::restoringRows(row));
    juce::WeakReference<HistoryPageFamily> self(this);
    // Only the id goes into the later message, since the row is a reference that may no longer be
    // valid by then.
    const int id = row.id;
    // The restore runs on the message thread and would hold up repainting, so it waits for a later
    // message and the restoring text gets a chance to appear.
    juce::MessageManager::callAsync(
        [self, id]
        {
            auto* history = self.get();
            if (history == nullptr)
                return;
            const auto result = history->mServices->restoreCheckpoint(id);
            // Lifted before the outcome is looked at, so that the list can be drawn again after a
            // failure too.
            history->mPages.undoHistory.setRestoring(false);
            if (!result.ok)
            {
                history->refreshRows();
                juce::StringArray lines;
                // An error text with line breaks becomes one LCD line for each of its lines.
                lines.addLines(result.error);
                return history->mLcd.showLines(lines, historyMessageMs);
            }
            // The page may have been closed in the meantime. If it is still open, closing it draws
            // the home page first and the message follows on top.
            if (history->mPages.openPages.isOpen(Page::history))
                history->close();
            history->mLcd.showLines({"Restored"}, PanelLcd::messageMs);
        });
}
} // namespace ovra::ui
