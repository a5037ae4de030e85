// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The icon in the notification area: the program's icon, its tooltip, the menu on a left or a
// right click, and balloons. Balloons go to the desktop's notification service when one runs
// (freedesktop.org desktops), otherwise to the tray's own balloon (always on Windows).
//
// A tray that is not there yet (the panel starts after us) is waited for; when none turns up,
// the main window is shown instead, so the program never ends up unreachable.

#include "gui/Services.h"

#include <QIcon>
#include <QObject>
#include <QSystemTrayIcon>
#include <QTimer>

class QMenu;

class TrayIcon : public QObject, public Balloons {
    Q_OBJECT

public:
    TrayIcon(const QIcon &icon, QMenu *menu, QObject *parent);

    // Longer hints are cut to 127 characters.
    void setHint(const QString &hint);
    QString hint() const { return m_icon.toolTip(); }
    // Title cut to 63 characters, text to 255.
    void showBalloon(const QString &title, const QString &text, int seconds) override;
    bool trayAvailable() const { return QSystemTrayIcon::isSystemTrayAvailable(); }
    void hide() { m_icon.hide(); }

Q_SIGNALS:
    // No tray appeared in time (true), or one appeared after all (false).
    void trayMissing(bool missing);

private:
    void activated(QSystemTrayIcon::ActivationReason reason);
    void checkTray();
    bool notifyOverBus(const QString &title, const QString &text, int seconds);

    QSystemTrayIcon m_icon;
    QMenu *m_menu;
    QTimer m_trayWatch;
    int m_trayChecks = 0;
    bool m_missingShown = false;
};
