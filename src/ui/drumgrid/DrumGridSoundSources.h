#pragma once

// Where the drum grid finds a note's sound: the pads that play it and the samples they hold.
// Only declared here; the grid reads both through pointers that may be null.
namespace ovra
{
class IPadManager;
class SampleCache;
} // namespace ovra
