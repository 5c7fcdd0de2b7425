// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/AppDelegate.h"

#include "platform/Appearance.h"
#include "platform/NotificationCenter.h"
#include "platform/SystemLog.h"

#include <QWidget>

// Registers one observer at launch for windows becoming key, darkens each window the notification
// carries, and drops the observer on destruction, since its callback holds this.
AppDelegate::AppDelegate(QObject* parent) : QObject(parent) {}

AppDelegate::~AppDelegate()
{
    if (becameKeyToken_ != 0)
        platform::NotificationCenter::defaultCenter().removeObserver(becameKeyToken_);
}

void AppDelegate::applicationDidFinishLaunching()
{
    // A nonzero token means already registered; a second registration would overwrite the first
    // token.
    if (becameKeyToken_ != 0)
        return;
    becameKeyToken_ = platform::NotificationCenter::defaultCenter().addObserver(
        platform::kWindowDidBecomeKeyNotification,
        [this](const QVariant& object) { windowDidBecomeKey(object.value<QWidget*>()); });
}

void AppDelegate::windowDidBecomeKey(QWidget* window)
{
    // value() gives null when the notification carries no widget.
    if (window == nullptr)
        return;
    qCInfo(splicerLog, "✅ 设置窗口深色");
    platform::setDarkAppearance(window);
}

void AppDelegate::applicationWillTerminate() {}
