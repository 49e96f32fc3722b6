#pragma once

namespace ovra
{
// What installs a derived sound on a pad (the pads, the sample cache and the committer that
// swaps the audio in, the edit history and the ledger of where derived sounds came from),
// declared for the headers that only point at them.
class DerivedSampleLedger;
class EditHistory;
class IPadManager;
class ISampleCommitter;
class SampleCache;
} // namespace ovra
