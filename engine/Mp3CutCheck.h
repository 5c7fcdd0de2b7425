// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The proof a copied MP3 cut gives before it is reported done: the LAME header of the written
// file says the span's length, and its first and last samples, decoded as a player decodes
// them, equal the source's decode at the same places.

#include <string>
#include "engine/Mp3ExactCut.h"
#include "engine/Mp3FrameIndex.h"
#include "engine/StepError.h"

StepError checkMp3Cut(const std::string& outputPath, const Mp3FrameIndex& source, AVIOContext* sourceIo,
                      const Mp3CutPlan& plan);
