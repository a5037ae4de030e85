#include "gui/TrayIcon.h"

#include <QCursor>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusReply>
#include <QMenu>

namespace {

const QString kNotifyService = QStringLiteral("org.freedesktop.Notifications");
const QString kNotifyPath = QStringLiteral("/org/freedesktop/Notifications");
constexpr int kTrayCheckMs = 2000;
constexpr int kTrayChecksBeforeFallback = 30;   // one minute
constexpr int kTrayCheckWhileMissingMs = 30000;

// Servers that render body markup would take a path with '<' or '&' for a tag.
QString bodyText(const QString &text, bool markup)
{
    return markup ? text.toHtmlEscaped() : text;
}

} // namespace

TTrayIcon::TTrayIcon(const QIcon &icon, QMenu *menu, QObject *parent)
    : QObject(parent)
    , FMenu(menu)
{
    FIcon.setIcon(icon);
    FIcon.setContextMenu(menu);
    connect(&FIcon, &QSystemTrayIcon::activated, this, &TTrayIcon::Activated);
    FIcon.show();

    connect(&FTrayWatch, &QTimer::timeout, this, &TTrayIcon::CheckTray);
    if (!TrayAvailable())
        FTrayWatch.start(kTrayCheckMs);
}

void TTrayIcon::SetHint(const QString &hint)
{
    FIcon.setToolTip(hint.left(127));
}

void TTrayIcon::Activated(QSystemTrayIcon::ActivationReason reason)
{
    // A right click opens the context menu by itself (or the panel renders it); a left click
    // opens the same menu where the mouse is.
    if (reason == QSystemTrayIcon::Trigger)
        FMenu->popup(QCursor::pos());
}

void TTrayIcon::CheckTray()
{
    if (TrayAvailable()) {
        FTrayWatch.stop();
        FIcon.hide();   // docks again with the tray that is there now
        FIcon.show();
        if (FMissingShown) {
            FMissingShown = false;
            Q_EMIT TrayMissing(false);
        }
        return;
    }
    if (++FTrayChecks == kTrayChecksBeforeFallback) {
        FMissingShown = true;
        FTrayWatch.setInterval(kTrayCheckWhileMissingMs);
        Q_EMIT TrayMissing(true);
    }
}

void TTrayIcon::ShowBalloon(const QString &title, const QString &text, int seconds)
{
    const QString shortTitle = title.left(63);
    const QString shortText = text.left(255);
    if (!NotifyOverBus(shortTitle, shortText, seconds))
        FIcon.showMessage(shortTitle, shortText, QSystemTrayIcon::Information, seconds * 1000);
}

bool TTrayIcon::NotifyOverBus(const QString &title, const QString &text, int seconds)
{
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
}
