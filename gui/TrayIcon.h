#pragma once
// The icon in the notification area: the program's icon, its tooltip, the menu on a left or a
// right click, and balloons. Balloons go to the desktop's notification service when one runs,
// otherwise to the tray's own balloon.
//
// A tray that is not there yet (the panel starts after us) is waited for; when none turns up,
// the main window is shown instead, so the program never ends up unreachable.

#include "gui/Services.h"

#include <QIcon>
#include <QObject>
#include <QSystemTrayIcon>
#include <QTimer>

class QMenu;

class TTrayIcon : public QObject, public TBalloons {
    Q_OBJECT

public:
    TTrayIcon(const QIcon &icon, QMenu *menu, QObject *parent);

    // Longer hints are cut to 127 characters.
    void SetHint(const QString &hint);
    QString Hint() const { return FIcon.toolTip(); }
    // Title cut to 63 characters, text to 255.
    void ShowBalloon(const QString &title, const QString &text, int seconds) override;
    bool TrayAvailable() const { return QSystemTrayIcon::isSystemTrayAvailable(); }
    void Hide() { FIcon.hide(); }

Q_SIGNALS:
    // No tray appeared in time (true), or one appeared after all (false).
    void TrayMissing(bool missing);

private:
    void Activated(QSystemTrayIcon::ActivationReason reason);
    void CheckTray();
    bool NotifyOverBus(const QString &title, const QString &text, int seconds);

    QSystemTrayIcon FIcon;
    QMenu *FMenu;
    QTimer FTrayWatch;
    int FTrayChecks = 0;
    bool FMissingShown = false;
};
