// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/StopSignals.h"

#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace platform {
namespace {

// Carries signals out of the handler and into the event loop through one process-wide pipe,
// created on first use. onSignal writes one byte per signal, and the notifier drains the bytes
// into onStop. The notifier is connected before the handlers are installed.
int g_pipe[2] = {-1, -1};

extern "C" void onSignal(int signal)
{
    // write may change errno, which the interrupted code may be about to read.
    const int saved = errno;
    const unsigned char number = static_cast<unsigned char>(signal);
    ssize_t ignored = write(g_pipe[1], &number, 1); // a full pipe already holds a stop
    (void)ignored;
    errno = saved;
}

bool makePipe()
{
    if (g_pipe[0] >= 0)
        return true;
    // Non-blocking, so the handler cannot hang on a full pipe and the drain loop ends once it is
    // empty.
    return pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) == 0;
}

} // namespace

void watchStopSignals(QObject* owner, std::function<void(int)> onStop)
{
    if (!makePipe())
        return;
    auto* notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, owner);
    QObject::connect(notifier, &QSocketNotifier::activated, owner, [onStop = std::move(onStop)] {
        unsigned char number = 0;
        while (read(g_pipe[0], &number, 1) == 1)
            onStop(number);
    });
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
        sigaction(signal, &action, nullptr);
}

} // namespace platform
