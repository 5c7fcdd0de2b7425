// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/ApplicationMain.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    const int status = applicationMain(argc, argv);
    // Everything of ours is closed by now. Qt's PulseAudio backend can abort in its exit-time
    // teardown (a race inside libpulse's main loop), which would end a clean quit in a crash
    // report, so the process leaves without running the libraries' static destructors.
    std::fflush(nullptr);
    std::_Exit(status);
}
