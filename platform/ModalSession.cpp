// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ModalSession.h"

#include "platform/FunctionEventFilter.h"

#include <QEvent>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <vector>

namespace platform {
namespace {

// Runs a window in a nested event loop and returns the code it was ended with. Each
// runModalForWindow call keeps its Session in its own stack frame and pushes its address on
// g_sessions, so the innermost session is at the back, where stopModalWithCode and modalWindow
// look. Stops, hides and destruction all go through endSession, which records the code and exits
// the loop if it is running. The Session and the loop must outlive the filter and connections that
// refer to them.
struct Session {
    QPointer<QWidget> window;
    // Null except around exec; a stop that comes earlier, say while the window is being shown,
    // just marks the session, and exec is then skipped.
    QEventLoop* loop = nullptr;
    bool stopped = false;
    bool stoppedExplicitly = false;
    int code = ModalResponseStop;
};

std::vector<Session*> g_sessions;

// A hide followed by stopModalWithCode(1) first stores -1001, then 1; in the reverse order the 1
// stays. Of two explicit stops the first wins.
void endSession(Session& session, int code, bool explicitly)
{
    // An explicit stop after the window went away still decides the code; a second
    // automatic end never overrides anything.
    if (session.stopped && (session.stoppedExplicitly || !explicitly))
        return;
    session.stopped = true;
    session.stoppedExplicitly = explicitly;
    session.code = code;
    if (session.loop)
        session.loop->exit(code);
}

void presentModally(QWidget* window)
{
    if (window->isVisible() && window->windowModality() != Qt::ApplicationModal)
        window->hide(); // modality only takes effect when the window is shown again
    window->setWindowModality(Qt::ApplicationModal);
    window->show();
    window->raise();
    window->activateWindow();
}

// Ends the session when the window is hidden by the program or destroyed, since no
// stopModal may follow then and the nested loop would otherwise never return.
FunctionEventFilter::Filter watchWindow(Session& session)
{
    return [&session](QObject*, QEvent* event) {
        if (event->type() == QEvent::Hide && !event->spontaneous())
            endSession(session, ModalResponseAbort, false);
        return false;
    };
}

} // namespace

int runModalForWindow(QWidget* window)
{
    if (!window)
        return ModalResponseAbort;
    const Qt::WindowModality previousModality = window->windowModality();
    Session session;
    session.window = window;
    QEventLoop loop;
    g_sessions.push_back(&session);

    presentModally(window);
    // Installed after presentModally, whose own hide() of a visible window would otherwise end the
    // session as aborted.
    FunctionEventFilter watcher(watchWindow(session));
    window->installEventFilter(&watcher);
    const QMetaObject::Connection destroyed = QObject::connect(window, &QObject::destroyed,
        &loop, [&session] { endSession(session, ModalResponseAbort, false); });
    // Queued before exec so that it fires inside the loop. With the loop as context, it is dropped
    // if exec is skipped and the loop is destroyed.
    QTimer::singleShot(0, &loop, [&session] {
        ModalSessionObserver* observer = ModalSessionObserver::current();
        if (!session.stopped && session.window && observer)
            observer->notifyStarted(session.window);
    });

    if (!session.stopped) {
        session.loop = &loop;
        loop.exec(QEventLoop::DialogExec);
        session.loop = nullptr;
    }

    QObject::disconnect(destroyed);
    if (session.window) {
        session.window->removeEventFilter(&watcher);
        if (!session.window->isVisible())
            session.window->setWindowModality(previousModality);
    }
    g_sessions.erase(std::find(g_sessions.begin(), g_sessions.end(), &session));
    return session.code;
}

void stopModal()
{
    stopModalWithCode(ModalResponseStop);
}

void stopModalWithCode(int code)
{
    if (!g_sessions.empty())
        endSession(*g_sessions.back(), code, true);
}

QWidget* modalWindow()
{
    return g_sessions.empty() ? nullptr : g_sessions.back()->window.data();
}

ModalSessionObserver::ModalSessionObserver(Started onStarted) : onStarted_(std::move(onStarted)) {}

void ModalSessionObserver::notifyStarted(QWidget* window)
{
    ++started_;
    if (onStarted_)
        onStarted_(window);
}

} // namespace platform
