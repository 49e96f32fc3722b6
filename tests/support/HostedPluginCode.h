#pragma once

namespace ovra::test
{
// Whether the code at the address belongs to a hosted plug-in: a module loaded from inside a
// VST3 bundle. The allocation and lock counters count what hosted plug-ins do on their own
// apart (a plug-in built with the framework takes its callback lock in every process call):
// the host's render is what has to be free of both.
bool isHostedPluginCode(const void* address) noexcept;
} // namespace ovra::test
