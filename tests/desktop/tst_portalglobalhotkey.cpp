// SPDX-License-Identifier: GPL-3.0-or-later
// The global key through the desktop portal's global shortcuts, against a stand-in portal on
// a private session bus: the session asked for, the shortcut bound with the user's key as the
// preferred trigger, the portal's Activated signal for it (and no other), the session closed
// when the key changes, and a bus without the interface.

#include "platform/linux/PortalGlobalHotkey.h"

#include "tests/support/DesktopTestSupport.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QMutex>
#include <QSignalSpy>
#include <QThread>
#include <QTimer>
#include <QtTest>

namespace {

const QString Service = QStringLiteral("org.freedesktop.portal.Desktop");
const QString Path = QStringLiteral("/org/freedesktop/portal/desktop");

// What the stand-ins were asked, written on their thread, read on the test's.
struct Calls {
    void add(const QString &call)
    {
        QMutexLocker lock(&mutex);
        list << call;
    }
    // Returns a copy made under the lock, so the test can index and count it while more calls
    // arrive. Entries are appended and never removed, so an index seen once keeps its meaning in a
    // later copy.
    QStringList all()
    {
        QMutexLocker lock(&mutex);
        return list;
    }
    QMutex mutex;
    QStringList list;
};

// The object behind one session path. CreateSession makes it on the portal's thread as a child of
// the portal object, so it lives on that thread and is deleted with its parent.
class PortalSession : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Session")
public:
    PortalSession(Calls &calls, QString path, QObject *parent) : QObject(parent), m_calls(calls), m_path(std::move(path)) {}
public Q_SLOTS:
    // Records the path as well, so a test can tell which of two sessions was closed. The object
    // stays registered afterwards.
    void Close() { m_calls.add(QStringLiteral("Close ") + m_path); }

private:
    Calls &m_calls;
    QString m_path;
};

// Answers as the portal does: a request handle at once, the session as that request's
// Response signal afterwards.
class ShortcutsPortal : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.GlobalShortcuts")
    Q_PROPERTY(uint version READ version)
public:
    explicit ShortcutsPortal(Calls &calls) : m_calls(calls) {}
    uint version() const { return 1; }

public Q_SLOTS:
    // Builds both paths from the caller's unique name and its tokens, exports the session, and
    // returns the request handle; the result follows from the timer.
    QDBusObjectPath CreateSession(const QVariantMap &options)
    {
        // Turns the caller's unique bus name into a path element: ":1.42" loses its colon and
        // becomes "1_42".
        const QString sender = message().service().mid(1).replace(QLatin1Char('.'), QLatin1Char('_'));
        const QString request = QStringLiteral("%1/request/%2/%3").arg(Path, sender, options.value(QStringLiteral("handle_token")).toString());
        const QString session = QStringLiteral("%1/session/%2/%3").arg(Path, sender, options.value(QStringLiteral("session_handle_token")).toString());
        m_calls.add(QStringLiteral("CreateSession ") + session);
        // Registered before the response goes out, so a Close sent as soon as the caller knows the
        // session finds an object there.
        connection().registerObject(session, new PortalSession(m_calls, session, this), QDBusConnection::ExportAllSlots);
        // The zero timer fires once this slot has returned to the event loop, which puts the
        // signal after the method's reply. The connection is captured by value because
        // QDBusContext offers it only during the call.
        QTimer::singleShot(0, this, [bus = connection(), request, session] {
            QDBusMessage response = QDBusMessage::createSignal(request, QStringLiteral("org.freedesktop.portal.Request"),
                                                               QStringLiteral("Response"));
            // Response carries an unsigned code, 0 for success, and a map of results. A plain 0
            // would be sent as a signed integer and change the signal's signature.
            response << 0u << QVariantMap{{QStringLiteral("session_handle"), session}};
            bus.send(response);
        });
        return QDBusObjectPath(request);
    }
    // QtDBus finds a slot by its parameters' type names: the list under its own name, not the alias.
    QDBusObjectPath BindShortcuts(const QDBusObjectPath &session, const QList<PortalShortcut> &shortcuts, const QString &,
                                  const QVariantMap &options)
    {
        // One entry per shortcut, so the tests' exact call counts also show that a single shortcut
        // was bound.
        for (const PortalShortcut &shortcut : shortcuts)
            m_calls.add(QStringLiteral("BindShortcuts %1 %2 %3 %4")
                            .arg(session.path(), shortcut.id,
                                 shortcut.properties.value(QStringLiteral("preferred_trigger")).toString(),
                                 shortcut.properties.value(QStringLiteral("description")).toString()));
        // Only the handle is returned; no Response follows for a bind, and the tests expect
        // Registered all the same.
        return QDBusObjectPath(QStringLiteral("%1/request/x/%2").arg(Path, options.value(QStringLiteral("handle_token")).toString()));
    }

private:
    Calls &m_calls;
};

// A portal that offers other interfaces only.
class OtherPortal : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
    Q_PROPERTY(uint version READ version)
public:
    uint version() const { return 1; }
};

// The stand-in on a connection of its own, served by its own thread, so the blocking calls
// from the test thread get answered.
class StandIn {
public:
    // The object must come without a parent, as moveToThread refuses one that has a parent.
    StandIn(const QString &address, std::unique_ptr<QObject> object)
        : m_bus(QDBusConnection::connectToBus(address, QStringLiteral("portal")))
        , m_object(std::move(object))
    {
        m_thread.start();
        // Moved before it is registered, so that calls are delivered on m_thread from the first
        // one on.
        m_object->moveToThread(&m_thread);
        // The object goes on the bus before the name is claimed: whoever sees the name can already
        // reach the object. If registering the object fails, the name is not requested.
        m_ok = m_bus.registerObject(Path, m_object.get(),
                                    QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties)
               && m_bus.registerService(Service);
    }
    ~StandIn()
    {
        m_bus.unregisterService(Service);
        m_bus.unregisterObject(Path);
        QMetaObject::invokeMethod(m_object.get(), [object = m_object.release()] { delete object; }, Qt::BlockingQueuedConnection);
        // The thread has to be finished before m_thread is destroyed; destroying a running QThread
        // aborts the program.
        m_thread.quit();
        m_thread.wait();
        // Gives the connection name back. Otherwise the next StandIn's connectToBus would get this
        // old connection instead of a new one.
        QDBusConnection::disconnectFromBus(QStringLiteral("portal"));
    }
    bool ok() const { return m_ok; }
    // Called from the test's thread and sent to all listeners, so the receiver has to filter by
    // session and id. The argument types give the signature osta{sv}; another integer type for the
    // third would alter it.
    void activate(const QString &session, const QString &id)
    {
        QDBusMessage signal = QDBusMessage::createSignal(Path, PortalGlobalHotkey::Interface, QStringLiteral("Activated"));
        signal << QVariant::fromValue(QDBusObjectPath(session)) << id << qulonglong(1234) << QVariantMap();
        m_bus.send(signal);
    }

private:
    QDBusConnection m_bus;
    std::unique_ptr<QObject> m_object;
    QThread m_thread;
    bool m_ok = false;
};

} // namespace

class TestPortalGlobalHotkey : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void triggers_data();
    void triggers();
    void bindsAndHearsItsShortcut();
    void changedKeyClosesTheSession();
    void noGlobalShortcuts_data();
    void noGlobalShortcuts();

private:
    std::unique_ptr<SessionBus> m_sessionBus;
    Home m_home;
};

void TestPortalGlobalHotkey::initTestCase()
{
    // The stand-in takes the shortcuts as the program sends them.
    qDBusRegisterMetaType<PortalShortcut>();
    // The list is marshalled through its element type, so both need registering before the first
    // BindShortcuts arrives.
    qDBusRegisterMetaType<PortalShortcuts>();
    m_sessionBus = std::make_unique<SessionBus>();
    QString error;
    QVERIFY2(m_sessionBus->start(m_home.environment(), {}, &error), qPrintable(error));
}

void TestPortalGlobalHotkey::triggers_data()
{
    QTest::addColumn<QString>("key");
    // An empty trigger means the key cannot be offered to the portal.
    QTest::addColumn<QString>("trigger");
    QTest::newRow("letter") << "Ctrl+Alt+N" << "CTRL+ALT+n";
    QTest::newRow("Super") << "Meta+F9" << "LOGO+F9";
    // Modifiers come out in a fixed order, not as typed: Shift precedes Ctrl here.
    QTest::newRow("Shift") << "Ctrl+Shift+PgUp" << "SHIFT+CTRL+Prior";
    QTest::newRow("digit") << "Alt+7" << "ALT+7";
    QTest::newRow("keypad") << "Ctrl+Num+5" << "CTRL+KP_5";
    // The last plus is the key itself, not a separator.
    QTest::newRow("keypad operator") << "Ctrl+Num++" << "CTRL+KP_Add";
    QTest::newRow("space") << "Ctrl+Alt+Space" << "CTRL+ALT+space";
    QTest::newRow("alone") << "Pause" << "Pause";
    // A bare letter is refused, whereas Pause above is accepted without a modifier.
    QTest::newRow("refused") << "N" << "";
    QTest::newRow("outside the table") << "Ctrl+Esc" << "";
}

void TestPortalGlobalHotkey::triggers()
{
    QFETCH(QString, key);
    QTEST(PortalGlobalHotkey::triggerFor(key), "trigger");
}

void TestPortalGlobalHotkey::bindsAndHearsItsShortcut()
{
    Calls calls;
    StandIn portal(m_sessionBus->address(), std::make_unique<ShortcutsPortal>(calls));
    QVERIFY(portal.ok());
    // A connection apart from "portal", so calls really travel over the bus to the other thread.
    // The inner block destroys the hotkey before this connection is closed.
    const QDBusConnection bus = QDBusConnection::connectToBus(m_sessionBus->address(), QStringLiteral("program"));
    {
        PortalGlobalHotkey hotkey(bus);
        QVERIFY(hotkey.isSupported());
        QCOMPARE(hotkey.setKey(QStringLiteral("Ctrl+Alt+N")), HotkeyResult::Registered);
        // CreateSession and one BindShortcuts. The bind may come after setKey has returned, hence
        // the retry.
        QTRY_COMPARE(calls.all().size(), 2);
        // Everything after the first space, which is the session path.
        const QString session = calls.all().at(0).section(QLatin1Char(' '), 1);
        QCOMPARE(calls.all().at(1), QStringLiteral("BindShortcuts %1 next-picture CTRL+ALT+n 下一个").arg(session));

        QSignalSpy spy(&hotkey, &GlobalHotkey::activated);
        portal.activate(session, QStringLiteral("next-picture"));
        QTRY_COMPARE(spy.count(), 1);
        // Another shortcut of the session, or another session's: not ours.
        portal.activate(session, QStringLiteral("other"));
        portal.activate(session + QStringLiteral("x"), QStringLiteral("next-picture"));
        // That no signal comes can only be seen by waiting; the count must still be 1.
        QTest::qWait(300);
        QCOMPARE(spy.count(), 1);
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("program"));
}

void TestPortalGlobalHotkey::changedKeyClosesTheSession()
{
    Calls calls;
    StandIn portal(m_sessionBus->address(), std::make_unique<ShortcutsPortal>(calls));
    QVERIFY(portal.ok());
    const QDBusConnection bus = QDBusConnection::connectToBus(m_sessionBus->address(), QStringLiteral("program"));
    {
        PortalGlobalHotkey hotkey(bus);
        QCOMPARE(hotkey.setKey(QStringLiteral("Ctrl+Alt+N")), HotkeyResult::Registered);
        QTRY_COMPARE(calls.all().size(), 2);
        const QString first = calls.all().at(0).section(QLatin1Char(' '), 1);
        QCOMPARE(hotkey.setKey(QStringLiteral("Meta+F9")), HotkeyResult::Registered);
        // The two earlier calls, then Close, CreateSession and BindShortcuts: the old session goes
        // before the new one is asked for.
        QTRY_COMPARE(calls.all().size(), 5);
        QCOMPARE(calls.all().at(2), QStringLiteral("Close ") + first);
        const QString second = calls.all().at(3).section(QLatin1Char(' '), 1);
        QVERIFY(second != first);
        QCOMPARE(calls.all().at(4), QStringLiteral("BindShortcuts %1 next-picture LOGO+F9 下一个").arg(second));
        // An empty key closes the session and opens no other, so just one call is added.
        QCOMPARE(hotkey.setKey(QString()), HotkeyResult::Cleared);
        QTRY_COMPARE(calls.all().size(), 6);
        QCOMPARE(calls.all().at(5), QStringLiteral("Close ") + second);
        QCOMPARE(hotkey.setKey(QStringLiteral("N")), HotkeyResult::Invalid);
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("program"));
}

void TestPortalGlobalHotkey::noGlobalShortcuts_data()
{
    QTest::addColumn<bool>("otherPortal");
    QTest::newRow("no portal") << false;
    QTest::newRow("a portal without global shortcuts") << true;
}

void TestPortalGlobalHotkey::noGlobalShortcuts()
{
    QFETCH(bool, otherPortal);
    std::unique_ptr<StandIn> portal;
    if (otherPortal) {
        // This one owns the portal's name and path, so support has to be judged by the interface
        // and not by the name being present.
        portal = std::make_unique<StandIn>(m_sessionBus->address(), std::make_unique<OtherPortal>());
        QVERIFY(portal->ok());
    }
    const QDBusConnection bus = QDBusConnection::connectToBus(m_sessionBus->address(), QStringLiteral("program"));
    {
        PortalGlobalHotkey hotkey(bus);
        QVERIFY(!hotkey.isSupported());
        QCOMPARE(hotkey.setKey(QStringLiteral("Ctrl+Alt+N")), HotkeyResult::Unsupported);
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("program"));
}

QTEST_GUILESS_MAIN(TestPortalGlobalHotkey)
#include "tst_portalglobalhotkey.moc"
