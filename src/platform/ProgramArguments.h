#pragma once

#include <vector>

namespace ovra::platform
{
// The program's arguments as the framework may read them. The framework turns each argument
// into text without checking it, and an argument that is not UTF-8 (a file name from an older
// file system, a stray byte) makes it write past the text it allocated. So an argument that is
// not UTF-8 text is left out here, with a line in the log, before the framework sees any of
// them, unless it names a file in a folder whose name is not text: that one is given as the
// same file through the folder's link (platform/FolderLinks.h). The program's own path (the first argument) is kept when it is text and otherwise
// replaced by the program's name. The pointers point into argv, or at texts kept for the life
// of the program.
std::vector<const char*> utf8ProgramArguments(int argc, const char* const* argv);
} // namespace ovra::platform
