#pragma once
// A run writes its output under a hidden temporary name beside the final one and gives it the
// final name only when it is complete, so a folder never shows a partial file under a real
// name. The temporary keeps the final extension: the muxer picks the container by it.

#include <string>

#include "OutputName.h"

// Creates an empty file with a fresh hidden name in finalPath's folder and returns its path;
// "" with the system's reason in error when it cannot.
std::string createTemporaryFor(const std::string& finalPath, std::string& error);

// Gives temporary the name finalPath, never replacing an entry that appeared there meanwhile
// (the next free numbered name is taken instead). The path it now has, or a refusal; on a
// refusal the temporary is removed.
OutputPath publishOutput(const std::string& temporary, const std::string& finalPath);
