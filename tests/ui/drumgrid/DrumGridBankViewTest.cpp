// The grid's Bank read-out switched between one bank and all 32 pads keeps the rows the user was
// looking at in view.
#include "model/PadNumbering.h"
#include "ui/drumgrid/DrumGridHeaderMenus.h"
#include "ui/drumgrid/DrumGridRig.h"

#include <gtest/gtest.h>

namespace ovra::test
{
namespace
{
TEST(DrumGridBankView, FromOneBankToAllPadsTheBanksRowsStayInView)
{
    for (int bank = 0; bank < numBanks; ++bank)
    {
        SCOPED_TRACE(bank);
        // A new rig for each bank, so no scroll position left by the bank before can bring the
        // rows into view.
        DrumGridRig rig;
        const auto note = rig.addEvent(padNumber(bank, 3), 480);
        rig.open();
        // Menu results count banks from 1: bank 0 is picked with 1. Row 3 then shows that bank's
        // pad 3.
        rig.grid.applyBankMenuResult(bank + 1);
        ASSERT_EQ(rig.grid.padOfRow(3), padNumber(bank, 3));
        rig.grid.applyBankMenuResult(ui::drumgrid::HeaderMenus::allPadsItem);
        deliverQueuedMessages();
        // With all pads shown, the row index is the pad number itself, so the checks below pass
        // pad numbers as rows.
        ASSERT_EQ(rig.grid.padOfRow(note.eventPad), note.eventPad) << "all 32 pads, one row each";
        const auto area = rig.grid.gridArea();
        for (int k = 0; k < padsPerBank; ++k)
        {
            const auto row = rig.grid.rowBounds(padNumber(bank, k));
            EXPECT_TRUE(area.contains(row)) << "row of pad " << padNumber(bank, k) << " " << row.toString()
                                            << " outside " << area.toString();
        }
        EXPECT_TRUE(area.contains(rig.grid.noteRect(note, note.eventPad).getCentre().toInt()));
    }
}

TEST(DrumGridBankView, BackToOneBankItsRowsStartAtTheTop)
{
    DrumGridRig rig;
    rig.open();
    // Result 3 picks bank index 2, whose rows need a scroll above 0 in the full list; without
    // that, the 0 expected at the end would prove nothing.
    rig.grid.applyBankMenuResult(3);
    rig.grid.applyBankMenuResult(ui::drumgrid::HeaderMenus::allPadsItem);
    const int scroll = rig.grid.rowScroll();
    EXPECT_GT(scroll, 0);
    rig.grid.applyBankMenuResult(2);
    EXPECT_EQ(rig.grid.rowScroll(), 0);
    EXPECT_EQ(rig.grid.padOfRow(0), padNumber(1, 0));
}
} // namespace
} // namespace ovra::test
