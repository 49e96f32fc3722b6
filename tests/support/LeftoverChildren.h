// What a test process leaves behind when it ends: its children that still run. A test that
// starts a child waits for it or ends it on every path; a child that the framework forks by
// itself and gives up on (it waits 200 ms for a settings tool that may never answer) is not
// waited for by anyone, and would outlive the test, spinning where it stuck.
#pragma once

#include <string>
#include <vector>

namespace ovra::test
{
struct LeftoverChild
{
    int pid = 0;
    std::string commandLine;
};

// Ends every child of this process that still runs (SIGKILL) and reaps it, and reaps those that
// ended unreaped. Returns the ones that still ran.
std::vector<LeftoverChild> endLeftoverChildren();
} // namespace ovra::test
