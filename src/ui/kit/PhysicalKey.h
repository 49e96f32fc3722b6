#pragma once

namespace ovra::ui
{
// A physical key of the computer keyboard: an index 0..66 into the fixed key table; any other
// value means no key.
using PhysicalKey = int;
} // namespace ovra::ui
