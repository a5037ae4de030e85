// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How the tests drive a tray window: its menu items by their object names, as a user picks
// them, and, through the window's friendship, what no menu item shows: the timers and
// whether the engine is still there.

#include "gui/LongTimer.h"
#include "gui/TrayWindow.h"

#include <QAction>
#include <QMenu>
#include <QTimer>

class TrayWindowTestAccess {
public:
    // The menu, whose actions() list its items in order.
    static QMenu &menu(TrayWindow &window) { return *found<QMenu>(window, "trayMenu"); }
    // A menu item ("nextItem", "removeItem", ...), in the menu or its submenu.
    static QAction &item(TrayWindow &window, const char *name) { return *found<QAction>(window, name); }

    static LongTimer &changeTimer(TrayWindow &window) { return *window.m_changeTimer; }
    static const QTimer &adTimer(TrayWindow &window) { return *window.m_adTimer; }
    // A tick of a timer, through the window's own connection to it.
    static void fireChangeTimer(TrayWindow &window) { Q_EMIT window.m_changeTimer->timeout(); }
    static void fireAdTimer(TrayWindow &window)
    {
        // QTimer keeps its signal to itself; the meta-object still emits it.
        if (!QMetaObject::invokeMethod(window.m_adTimer, "timeout", Qt::DirectConnection))
            qFatal("cannot emit the ad timer's timeout");
    }

    static bool hasEngine(const TrayWindow &window) { return window.m_engine != nullptr; }

private:
    template<typename Child>
    static Child *found(TrayWindow &window, const char *name)
    {
        auto *child = window.findChild<Child *>(QLatin1String(name));
        if (!child)
            qFatal("the tray window has no %s", name);
        return child;
    }
};
