#pragma once

#include <functional>

namespace ovra::library
{
class LibraryStore;

// The library browser's only way to change the library: a write function that the library's
// import thread runs against the store, one at a time and ahead of any longer work, and an
// optional completion that is then posted to the message thread.
class ILibraryWriter
{
public:
    virtual ~ILibraryWriter() = default;

    // A dropped write (closed store, empty function, service shutting down) never runs and never
    // calls its completion.
    virtual void submitWrite(std::function<void(LibraryStore&)> write, std::function<void()> completion) = 0;
};
} // namespace ovra::library
