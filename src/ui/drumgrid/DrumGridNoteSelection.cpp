/*
 * Keeps a list of selected ids and one primary id in step. Dropping notes through deselect or
 * prune ends in applyPrimaryRule, which picks the primary again; remove alone leaves it as it was.
 */
#include "ui/drumgrid/DrumGridNoteSelection.h"

#include <algorithm>

namespace ovra::ui::drumgrid
{
bool NoteSelection::contains(int id) const noexcept
{
    return std::find(mIds.begin(), mIds.end(), id) != mIds.end();
}

void NoteSelection::remove(int id)
{
    mIds.erase(std::remove(mIds.begin(), mIds.end(), id), mIds.end());
}

void NoteSelection::clear() noexcept
{
    mIds.clear();
    mPrimary = -1;
}

void NoteSelection::applyPrimaryRule(int requested) noexcept
{
    // With the select tool off, an empty selection keeps its primary, which can then be a note
    // outside the list.
    if (mIds.empty() && !mSelectTool)
        return;
    if (mIds.empty())
        mPrimary = -1;
    else if (mIds.size() == 1)
        mPrimary = mIds.front();
    else if (requested < 0 || !contains(requested))
        mPrimary = mIds.back();
    else
        mPrimary = requested;
}

void NoteSelection::deselect(int id)
{
    // With ids 3, 5, 9 and primary 9, deselecting 9 makes 5 primary.
    if (mPrimary == id)
        mPrimary = -1;
    remove(id);
    applyPrimaryRule(mPrimary);
}

void NoteSelection::prune(const std::function<bool(int id)>& exists)
{
    if (mPrimary >= 0 && !exists(mPrimary))
        mPrimary = -1;
    mIds.erase(std::remove_if(mIds.begin(), mIds.end(), [&exists](int id) { return !exists(id); }), mIds.end());
    applyPrimaryRule(mPrimary);
}
} // namespace ovra::ui::drumgrid
