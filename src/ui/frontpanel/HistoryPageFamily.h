#pragma once

#include "engine/LoadResult.h"
#include "frontpanel/HistoryPages.h"
#include "ui/frontpanel/PageFamilyParts.h"
#include "ui/frontpanel/PanelConfirm.h"
#include "ui/frontpanel/ServiceLink.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <optional>
#include <vector>

namespace ovra::ui
{
// The undo history page's rows and verbs, which the project document's checkpoints answer. The
// owner implements it; nobody attached, the list is empty and a restore is refused.
class PanelHistoryServices
{
public:
    virtual ~PanelHistoryServices() = default;

    virtual std::vector<frontpanel::HistoryRow> getHistoryRows() { return {}; }
    virtual ovra::LoadResult restoreCheckpoint(int /*id*/) { return ovra::LoadResult::failure("Restore unavailable"); }
    virtual void clearHistory() {}
};

// The front panel's undo history page: the project's checkpoints in a list, a restore (on a
// later message, after its question) and the clearing of the history. Its state is the page
// model's. Message thread only.
class HistoryPageFamily
{
public:
    // What the page asks of the panel it sits on.
    struct Panel
    {
        // Draws the home page (the page closed).
        std::function<void()> refreshHome;
        PanelConfirm confirm;
    };

    // Reads the services as they stand at each call.
    HistoryPageFamily(frontpanel::LcdPageModel& pages, PanelLcd& lcd, const ServiceLink<PanelHistoryServices>& services,
                      Panel panel);
    ~HistoryPageFamily();

    // Opens the page over the rows the history has now.
    void open();
    void refreshRows();
    void draw();
    void digit(int digit);
    void close();

private:
    void beginRestore(const frontpanel::HistoryRow& row);

    frontpanel::LcdPageModel& mPages;
    PanelLcd& mLcd;
    const ServiceLink<PanelHistoryServices>& mServices;
    Panel mPanel;

    JUCE_DECLARE_WEAK_REFERENCEABLE(HistoryPageFamily)
};
} // namespace ovra::ui
