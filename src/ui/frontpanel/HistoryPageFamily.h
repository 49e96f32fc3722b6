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
// owner answers every verb; its Unattached answers stand in while nobody is attached.
class PanelHistoryServices : public LinkedService
{
public:
    virtual ~PanelHistoryServices() = default;

    virtual std::vector<frontpanel::HistoryRow> getHistoryRows() = 0;
    virtual ovra::LoadResult restoreCheckpoint(int id) = 0;
    virtual void clearHistory() = 0;

    // What the panel's link answers while no owner is attached.
    class Unattached;
};

// Nobody attached (a panel on its own): there is no project with checkpoints, so the list is
// empty, a restore is refused with its reason and a clear has nothing to clear.
class PanelHistoryServices::Unattached final : public PanelHistoryServices
{
public:
    std::vector<frontpanel::HistoryRow> getHistoryRows() override { return {}; }
    ovra::LoadResult restoreCheckpoint(int /*id*/) override
    {
        return ovra::LoadResult::failure("Restore unavailable");
    }
    void clearHistory() override {}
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
