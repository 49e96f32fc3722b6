#pragma once

namespace ovra::project
{
// What asks the unsaved-changes question before the open project is replaced or closed.
struct UnsavedChangesFlow
{
    enum Verb
    {
        Open = 0,
        NewProject = 1,
        Quit = 2
    };
};
} // namespace ovra::project
