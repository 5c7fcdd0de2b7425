// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The application delegate: gives every window the dark look as it becomes active.

#include <QObject>

class QWidget;

class AppDelegate : public QObject {
    Q_OBJECT
public:
    explicit AppDelegate(QObject* parent = nullptr);
    ~AppDelegate() override;

    void applicationDidFinishLaunching();
    void windowDidBecomeKey(QWidget* window);
    void applicationWillTerminate();

private:
    int becameKeyToken_ = 0;
};
