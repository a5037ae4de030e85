// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/PortalGlobalHotkey.h"

#include "platform/HotkeyKey.h"
#include "platform/linux/wallpaper/WallpaperSupport.h"

#include <QDBusMessage>
#include <QDBusMetaType>

#include <array>
#include <utility>

const QString PortalGlobalHotkey::Interface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");

namespace {

const QString Service = QStringLiteral("org.freedesktop.portal.Desktop");
const QString Path = QStringLiteral("/org/freedesktop/portal/desktop");
// CreateSession's reply only acknowledges the call; the outcome comes later, as this interface's
// Response signal on the request's own path.
const QString RequestInterface = QStringLiteral("org.freedesktop.portal.Request");

// The portal's handle for a call or session of this connection with this token: known before
// the call, so its answer can be listened for before it can be sent.
QString handlePath(const QDBusConnection &bus, const char *kind, const QString &token)
{
    QString sender = bus.baseService();   // ":1.52" gives "1_52"
    sender.remove(0, 1).replace(QLatin1Char('.'), QLatin1Char('_'));
    // With sender "1_52", kind "request" and token "lumiva_hotkey1" this gives
    // /org/freedesktop/portal/desktop/request/1_52/lumiva_hotkey1. The portal builds the same path
    // from the token it is sent, so the two must agree.
    return QStringLiteral("/org/freedesktop/portal/desktop/%1/%2/%3").arg(QLatin1String(kind), sender, token);
}

QString nextToken()
{
    // One count for the whole process, so two objects on the same connection get different tokens
    // and so different handle paths.
    static int serial = 0;
    return QStringLiteral("lumiva_hotkey%1").arg(++serial);
}

using KeyName = std::pair<Qt::Key, const char *>;

// Names are the XKB ones, which differ from Qt's in places: Page Up is "Prior", Page Down is
// "Next" and "space" is in lower case.
constexpr std::array kNamedKeys{
    KeyName{Qt::Key_Left, "Left"},     KeyName{Qt::Key_Up, "Up"},           KeyName{Qt::Key_Right, "Right"},
    KeyName{Qt::Key_Down, "Down"},     KeyName{Qt::Key_Home, "Home"},       KeyName{Qt::Key_End, "End"},
    KeyName{Qt::Key_PageUp, "Prior"},  KeyName{Qt::Key_PageDown, "Next"},   KeyName{Qt::Key_Insert, "Insert"},
    KeyName{Qt::Key_Delete, "Delete"}, KeyName{Qt::Key_Space, "space"},     KeyName{Qt::Key_Pause, "Pause"},
    KeyName{Qt::Key_Print, "Print"},
};
constexpr std::array kKeypadOperators{
    KeyName{Qt::Key_Asterisk, "KP_Multiply"}, KeyName{Qt::Key_Plus, "KP_Add"},
    KeyName{Qt::Key_Minus, "KP_Subtract"},    KeyName{Qt::Key_Slash, "KP_Divide"},
    KeyName{Qt::Key_Period, "KP_Decimal"},
};

template <std::size_t N>
QString lookUp(const std::array<KeyName, N> &table, Qt::Key key)
{
    for (const auto &[qtKey, name] : table)
        if (qtKey == key)
            return QLatin1String(name);
    // A key outside the table gives an empty name, which triggerFor turns into an empty trigger
    // and setKey into Invalid.
    return {};
}

// The key's XKB keysym name.
QString keysymName(const HotkeyKey &hotkey)
{
    const Qt::Key key = hotkey.key;
    // Tested first because Qt uses the same key codes for the keypad's digits and the main row's.
    // A keypad key without a name here ends up empty instead of passing for its main-row twin.
    if (hotkey.onKeypad()) {
        if (key >= Qt::Key_0 && key <= Qt::Key_9)
            return QStringLiteral("KP_%1").arg(key - Qt::Key_0);
        return lookUp(kKeypadOperators, key);
    }
    // Letters are written in lower case, as Shift is named apart as a modifier: Key_N is 13 past
    // Key_A, which gives "n".
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return QChar(u'a' + (key - Qt::Key_A));
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return QChar(u'0' + (key - Qt::Key_0));
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return QStringLiteral("F%1").arg(key - Qt::Key_F1 + 1);
    return lookUp(kNamedKeys, key);
}

} // namespace

QDBusArgument &operator<<(QDBusArgument &argument, const PortalShortcut &shortcut)
{
    // The order, id and then properties, makes the structure (sa{sv}) that BindShortcuts expects;
    // the reading operator below must keep the same order.
    argument.beginStructure();
    argument << shortcut.id << shortcut.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, PortalShortcut &shortcut)
{
    argument.beginStructure();
    argument >> shortcut.id >> shortcut.properties;
    argument.endStructure();
    return argument;
}

// m_supported is worked out from m_bus, not from the moved-from parameter, so m_bus must stay
// declared before it. The question to the portal blocks, for up to 5 seconds on the version call.
PortalGlobalHotkey::PortalGlobalHotkey(QDBusConnection bus, QObject *parent)
    : GlobalHotkey(parent)
    , m_bus(std::move(bus))
    , m_supported(available(m_bus))
{
    // Without these registrations sessionCreated could not marshal its list of shortcuts into the
    // BindShortcuts call.
    qDBusRegisterMetaType<PortalShortcut>();
    qDBusRegisterMetaType<PortalShortcuts>();
    // The slot below is found by its parameters' type names, known only once registered.
    qRegisterMetaType<QDBusObjectPath>();
    if (m_supported)
        m_bus.connect(Service, Path, Interface, QStringLiteral("Activated"), this,
                      SLOT(shortcutActivated(QDBusObjectPath, QString, qulonglong, QVariantMap)));
}

PortalGlobalHotkey::~PortalGlobalHotkey()
{
    closeSession();
    if (m_supported)
        m_bus.disconnect(Service, Path, Interface, QStringLiteral("Activated"), this,
                         SLOT(shortcutActivated(QDBusObjectPath, QString, qulonglong, QVariantMap)));
}

std::unique_ptr<PortalGlobalHotkey> PortalGlobalHotkey::forSession()
{
    // Asking starts the portal when it is not running yet: only where it may help.
    if (qEnvironmentVariable("XDG_SESSION_TYPE") != QLatin1String("wayland") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return nullptr;
    // The constructor asks the portal once and keeps the answer, so the test below costs no second
    // call.
    auto portal = std::make_unique<PortalGlobalHotkey>();
    if (!portal->isSupported())
        return nullptr;
    return portal;
}

bool PortalGlobalHotkey::available(const QDBusConnection &bus)
{
    if (!bus.isConnected() || !busServicePresent(bus, Service, true))
        return false;
    // The portal answers for every interface it offers; its version is there only then.
    QDBusMessage call = QDBusMessage::createMethodCall(Service, Path, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                       QStringLiteral("Get"));
    call << Interface << QStringLiteral("version");
    // Asked directly, not through busCall: a portal without the interface is the common case
    // (GNOME 43's), nothing for the wallpaper's debug log.
    return bus.call(call, QDBus::Block, 5000).type() == QDBusMessage::ReplyMessage;
}

QString PortalGlobalHotkey::triggerFor(const QString &portableText)
{
    const std::optional<HotkeyKey> hotkey = parseHotkey(portableText);
    if (!hotkey)
        return {};
    // "Ctrl+Alt+N" comes out as "CTRL+ALT+n". Modifiers are added in the fixed order below,
    // whatever order the user's text had: "Ctrl+Shift+N" gives "SHIFT+CTRL+n".
    const QString name = keysymName(*hotkey);
    if (name.isEmpty())
        return {};
    QStringList parts;
    if (hotkey->modifiers & Qt::ShiftModifier)
        parts << QStringLiteral("SHIFT");
    if (hotkey->modifiers & Qt::ControlModifier)
        parts << QStringLiteral("CTRL");
    if (hotkey->modifiers & Qt::AltModifier)
        parts << QStringLiteral("ALT");
    if (hotkey->modifiers & Qt::MetaModifier)
        parts << QStringLiteral("LOGO");
    parts << name;
    return parts.join(QLatin1Char('+'));
}

HotkeyResult PortalGlobalHotkey::setKey(const QString &key)
{
    // The former shortcut is given up before the new key is looked at, so it is gone even when the
    // result is Invalid or Unsupported.
    closeSession();
    if (key.trimmed().isEmpty())
        return HotkeyResult::Cleared;
    if (!m_supported)
        return HotkeyResult::Unsupported;
    // Kept in a member because it is used only later, when sessionCreated binds the shortcut.
    m_trigger = triggerFor(key);
    if (m_trigger.isEmpty())
        return HotkeyResult::Invalid;

    // The portal makes the session in its own time: the shortcut is bound once it answers.
    const QString token = nextToken();
    m_sessionRequest = handlePath(m_bus, "request", token);
    // Connected before the call is sent: the Response may arrive before the call returns, and a
    // signal nobody listens for is lost.
    m_bus.connect(Service, m_sessionRequest, RequestInterface, QStringLiteral("Response"), this,
                  SLOT(sessionCreated(uint, QVariantMap)));
    QDBusMessage call = QDBusMessage::createMethodCall(Service, Path, Interface, QStringLiteral("CreateSession"));
    // One token can serve both handles, as request and session paths differ in their kind part.
    call << QVariantMap{{QStringLiteral("handle_token"), token}, {QStringLiteral("session_handle_token"), token}};
    if (!busCall(m_bus, call, 5000)) {
        stopListeningForSession();
        return HotkeyResult::Unsupported;
    }
    return HotkeyResult::Registered;
}

void PortalGlobalHotkey::sessionCreated(uint response, const QVariantMap &results)
{
    // A request answers once, so the subscription is dropped whatever the response says.
    stopListeningForSession();
    if (response != 0)
        return;   // the user or the desktop said no
    // The portal documents a string; some portals send an object path.
    const QVariant handle = results.value(QStringLiteral("session_handle"));
    // An absent handle gives an empty string, and with m_session empty nothing is bound and no
    // activation is accepted.
    m_session = handle.metaType() == QMetaType::fromType<QDBusObjectPath>() ? handle.value<QDBusObjectPath>().path()
                                                                          : handle.toString();
    if (m_session.isEmpty())
        return;
    const PortalShortcuts shortcuts{
        {QLatin1String(ShortcutId),
         {{QStringLiteral("description"), QStringLiteral("下一个")}, {QStringLiteral("preferred_trigger"), m_trigger}}}};
    QDBusMessage call = QDBusMessage::createMethodCall(Service, Path, Interface, QStringLiteral("BindShortcuts"));
    // The handle and the list are wrapped with their exact types so that they travel as an object
    // path and a(sa{sv}); a plain QString would be sent as a string and not match the method's
    // signature.
    call << QVariant::fromValue(QDBusObjectPath(m_session)) << QVariant::fromValue(shortcuts) << QString()
         << QVariantMap{{QStringLiteral("handle_token"), nextToken()}};
    // The answer may wait on the user's confirmation: nothing to wait for here.
    m_bus.send(call);
}

void PortalGlobalHotkey::shortcutActivated(const QDBusObjectPath &session, const QString &id, qulonglong,
                                           const QVariantMap &)
{
    // The signal comes from the portal's shared path, not from the session's, so both the session
    // and the id are compared before the key counts as pressed.
    if (!m_session.isEmpty() && session.path() == m_session && id == QLatin1String(ShortcutId))
        Q_EMIT activated();
}

void PortalGlobalHotkey::stopListeningForSession()
{
    if (m_sessionRequest.isEmpty())
        return;
    m_bus.disconnect(Service, m_sessionRequest, RequestInterface, QStringLiteral("Response"), this,
                     SLOT(sessionCreated(uint, QVariantMap)));
    // The empty path marks that nothing is awaited, which makes a second call do nothing; setKey,
    // sessionCreated and closeSession can each call this without checking.
    m_sessionRequest.clear();
}

void PortalGlobalHotkey::closeSession()
{
    stopListeningForSession();
    if (m_session.isEmpty())
        return;
    // Sent without waiting for a reply, so that neither a key change nor the destructor is held up
    // by the portal. Clearing m_session afterwards makes shortcutActivated ignore a late signal
    // from the closed session.
    m_bus.send(QDBusMessage::createMethodCall(Service, m_session, QStringLiteral("org.freedesktop.portal.Session"),
                                              QStringLiteral("Close")));
    m_session.clear();
}
