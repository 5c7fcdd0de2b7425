// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// States of the cutter's preview player, as the main window reads them with getPlayerStatus().

enum PlayerStatus : int {
    STATUS_UNINITIALIZED = 0, // the view has not run initView yet
    STATUS_READY = 1,         // after initView and after openAudioURL
    STATUS_PLAYING = 2,
    STATUS_PAUSED = 3,
    STATUS_STOPPED = 4,       // back at the beginning, paused
};
