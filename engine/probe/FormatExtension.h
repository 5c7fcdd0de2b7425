// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The file name extension of a file's real format, for a file whose name has none: a cut
// keeps its input's container, and the muxer picks the container by the output's extension.

#include <string>

// An extension (without the dot) that FFmpeg writes the same container and codec under, for
// the file at path; "" when the file cannot be opened.
std::string extensionOfFormat(const std::string& path);
