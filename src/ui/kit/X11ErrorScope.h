#pragma once

// An X error handler of the program's own, for the moments it talks to an X server on a
// connection of its own. The X library keeps one error handler for the whole process: inside a
// host that is the host's, and a host's handler may end the host on any error, also on a
// connection that is not the host's. A request about a window that another program (the host,
// its window manager) has just destroyed is answered with an error that the program expects and
// must survive; the host must not hear of it.
//
// While a scope is open (on any thread), errors on the connections marked as the program's own
// are counted and dropped; errors on any other connection go on to the handler that was in place
// when the first scope opened, as if no scope were open. The last scope to close puts that handler
// back (unless someone replaced the program's handler meanwhile: theirs then stays). With no scope
// open the process's handler is whatever it was without the program. Plain types: the X headers
// stay inside X11ErrorScope.cpp.
namespace ovra::ui::x11
{
class ErrorScope
{
public:
    ErrorScope();
    ~ErrorScope();
    ErrorScope(const ErrorScope&) = delete;
    ErrorScope& operator=(const ErrorScope&) = delete;
};

// Marks a connection (an X `Display*`) as the program's own, or no longer (before or as it
// closes: its address may be the next connection of someone else). Up to eight at a time.
void markOwnConnection(void* display);
void unmarkOwnConnection(void* display);

// The errors the scopes dropped since the process started.
long droppedErrorCount();
} // namespace ovra::ui::x11
