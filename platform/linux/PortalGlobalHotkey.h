// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A global key through the desktop portal's global shortcuts
// (org.freedesktop.portal.GlobalShortcuts), where the desktop offers them: Wayland sessions,
// whose compositor gives a program no key grabs. The portal owns the choice: the program asks
// for one shortcut, "下一个", with the user's key as the preferred trigger, and the desktop may
// ask the user to confirm it or to pick another. So a key is "Registered" once asked for;
// whether the desktop took that very key only the desktop shows.

#include "platform/GlobalHotkey.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QVariantMap>

#include <memory>

// One entry of BindShortcuts' a(sa{sv}).
struct PortalShortcut {
    QString id;
    QVariantMap properties;
};
Q_DECLARE_METATYPE(PortalShortcut)
QDBusArgument &operator<<(QDBusArgument &argument, const PortalShortcut &shortcut);
const QDBusArgument &operator>>(const QDBusArgument &argument, PortalShortcut &shortcut);
using PortalShortcuts = QList<PortalShortcut>;

class PortalGlobalHotkey final : public GlobalHotkey {
    Q_OBJECT

public:
    static const QString Interface;
    static constexpr const char *ShortcutId = "next-picture";

    explicit PortalGlobalHotkey(QDBusConnection bus = QDBusConnection::sessionBus(), QObject *parent = nullptr);
    ~PortalGlobalHotkey() override;

    // In a Wayland session whose portal offers the global shortcuts; nothing otherwise.
    static std::unique_ptr<PortalGlobalHotkey> forSession();
    // Whether a portal is there and offers the global shortcuts.
    static bool available(const QDBusConnection &bus);
    // A key as the portal's preferred trigger writes it: "CTRL+ALT+n", "LOGO+F9"; empty for a key
    // that cannot be held (see parseHotkey).
    static QString triggerFor(const QString &portableText);

    bool isSupported() const override { return m_supported; }
    HotkeyResult setKey(const QString &key) override;

private Q_SLOTS:
    void sessionCreated(uint response, const QVariantMap &results);
    void shortcutActivated(const QDBusObjectPath &session, const QString &id, qulonglong timestamp,
                           const QVariantMap &options);

private:
    void closeSession();
    void stopListeningForSession();

    QDBusConnection m_bus;
    bool m_supported;
    QString m_trigger;
    QString m_sessionRequest;   // CreateSession's request, until it answers
    QString m_session;          // the session, once the portal made it
};
