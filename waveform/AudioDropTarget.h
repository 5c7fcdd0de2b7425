// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The strip as a drop target: it takes audio files only, judged by extension, and only the
// first dragged item is looked at.

class QDropEvent;

// Accepts the drag as a copy when its first item is a local audio file.
void acceptAudioDrag(QDropEvent* event);
// Takes the drop of that file and posts it as "dropFileChange"; any other drop is refused.
void takeAudioDrop(QDropEvent* event);
