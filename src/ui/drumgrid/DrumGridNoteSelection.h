#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace ovra::ui::drumgrid
{
// The drum grid's selected notes, without a window: the ids in the order they were selected,
// the primary note (the one the keys edit and the delete button sits on, selected or not) and
// whether the select tool is on.
class NoteSelection
{
public:
    const std::vector<int>& ids() const noexcept { return mIds; }
    int primary() const noexcept { return mPrimary; }
    bool selectTool() const noexcept { return mSelectTool; }
    bool contains(int id) const noexcept;

    void setSelectTool(bool on) noexcept { mSelectTool = on; }
    void setPrimary(int id) noexcept { mPrimary = id; }
    void setIds(std::vector<int> ids) { mIds = std::move(ids); }
    void append(int id) { mIds.push_back(id); }
    void remove(int id);
    // No note selected, none primary.
    void clear() noexcept;
    // With a selection (or the select tool on) the primary note is one of the selected: the one
    // asked for when it is, else the last selected; none without a selection.
    void applyPrimaryRule(int requested) noexcept;
    // The note leaves the selection (and stops being primary).
    void deselect(int id);
    // The notes that no longer exist leave the selection.
    void prune(const std::function<bool(int id)>& exists);

private:
    std::vector<int> mIds;
    int mPrimary = -1;
    bool mSelectTool = false;
};
} // namespace ovra::ui::drumgrid
