#pragma once

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace ovra::test
{
// Held by a test that opens JACK clients on a server of its own, for the test's life. The client
// library puts a client's notification socket under /dev/shm by the client's name alone, not by
// its server's: two test processes opening a client of the same name at once, each on its own
// server, take the same path, and one of them is refused ("Cannot connect client socket").
// A lock on a file every such test opens makes them take turns, across build folders too.
class JackClientLock
{
public:
    JackClientLock() : mFd(::open("/tmp/ovra-tests-jack-clients.lock", O_RDWR | O_CREAT | O_CLOEXEC, 0666))
    {
        if (mFd >= 0)
            while (::flock(mFd, LOCK_EX) != 0)
            {
            }
    }
    ~JackClientLock()
    {
        if (mFd >= 0)
            ::close(mFd);
    }

    JackClientLock(const JackClientLock&) = delete;
    JackClientLock& operator=(const JackClientLock&) = delete;

private:
    int mFd = -1;
};
} // namespace ovra::test
