// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/TrayIcon.h"

#include <QCursor>
#include <QMenu>

// Where Qt has D-Bus (freedesktop.org desktops), balloons go to the notification service; on
// Windows the tray's own balloon (Shell_NotifyIcon) is the native one.
#if QT_CONFIG(dbus)
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusReply>
#endif

namespace {

constexpr int kTrayCheckMs = 2000;
constexpr int kTrayChecksBeforeFallback = 30;   // one minute
constexpr int kTrayCheckWhileMissingMs = 30000;

#if QT_CONFIG(dbus)
const QString kNotifyService = QStringLiteral("org.freedesktop.Notifications");
const QString kNotifyPath = QStringLiteral("/org/freedesktop/Notifications");

// Servers that render body markup would take a path with '<' or '&' for a tag.
QString bodyText(const QString &text, bool markup)
{
    return markup ? text.toHtmlEscaped() : text;
}
#endif

} // namespace

TrayIcon::TrayIcon(const QIcon &icon, QMenu *menu, QObject *parent)
    : QObject(parent)
    , m_menu(menu)
{
    m_icon.setIcon(icon);
    m_icon.setContextMenu(menu);
    connect(&m_icon, &QSystemTrayIcon::activated, this, &TrayIcon::activated);
    m_icon.show();

    connect(&m_trayWatch, &QTimer::timeout, this, &TrayIcon::checkTray);
    if (!trayAvailable())
        m_trayWatch.start(kTrayCheckMs);
}

void TrayIcon::setHint(const QString &hint)
{
    m_icon.setToolTip(hint.left(127));
}

void TrayIcon::activated(QSystemTrayIcon::ActivationReason reason)
{
    // A right click opens the context menu by itself (or the panel renders it); a left click
    // opens the same menu where the mouse is.
    if (reason == QSystemTrayIcon::Trigger)
        m_menu->popup(QCursor::pos());
}

void TrayIcon::checkTray()
{
    if (trayAvailable()) {
        m_trayWatch.stop();
        m_icon.hide();   // docks again with the tray that is there now
        m_icon.show();
        if (m_missingShown) {
            m_missingShown = false;
            Q_EMIT trayMissing(false);
        }
        return;
    }
    if (++m_trayChecks == kTrayChecksBeforeFallback) {
        m_missingShown = true;
        m_trayWatch.setInterval(kTrayCheckWhileMissingMs);
        Q_EMIT trayMissing(true);
    }
}

void TrayIcon::showBalloon(const QString &title, const QString &text, int seconds)
{
    const QString shortTitle = title.left(63);
    const QString shortText = text.left(255);
    if (!notifyOverBus(shortTitle, shortText, seconds))
        m_icon.showMessage(shortTitle, shortText, QSystemTrayIcon::Information, seconds * 1000);
}

bool TrayIcon::notifyOverBus(const QString &title, const QString &text, int seconds)
{
#if !QT_CONFIG(dbus)
    Q_UNUSED(title)
    Q_UNUSED(text)
    Q_UNUSED(seconds)
    return false;
#else
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface()->isServiceRegistered(kNotifyService).value())
        return false;
    const auto call = [](const QString &method) {
        return QDBusMessage::createMethodCall(kNotifyService, kNotifyPath, kNotifyService, method);
    };
    const QDBusReply<QStringList> caps = bus.call(call(QStringLiteral("GetCapabilities")), QDBus::Block, 1000);
    const bool markup = caps.isValid() && caps.value().contains(QStringLiteral("body-markup"));

    QDBusMessage notify = call(QStringLiteral("Notify"));
    notify << QStringLiteral("Lumiva桌面壁纸软件") << uint(0) << QStringLiteral("dialog-information") << title
           << bodyText(text, markup) << QStringList() << QVariantMap() << seconds * 1000;
    // Not waiting for the answer: a slow server must not hold up the program.
    bus.asyncCall(notify);
    return true;
#endif
}
