// SPDX-License-Identifier: GPL-3.0-or-later
// XFCE against the real xfconfd (activated on a private session bus) and xfdesktop drawing
// on a private X server: the channel's properties and the drawn pixels both change.

#include "platform/linux/wallpaper/DesktopFactory.h"
#include "platform/linux/wallpaper/FreshPathWallpaper.h"
#include "platform/linux/wallpaper/dbus/XfceWallpaper.h"

#include "tests/support/DesktopTestSupport.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QtTest>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace {

const QRgb Red = qRgb(255, 0, 0), Blue = qRgb(0, 0, 255);
const QString Channel = QStringLiteral("xfce4-desktop");

// The number of workspaces the window manager publishes, 0 before it does.
int WorkspaceCount(const QString &display)
{
    xcb_connection_t *c = xcb_connect(display.toLatin1().constData(), nullptr);
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const char *name = "_NET_NUMBER_OF_DESKTOPS";
    xcb_intern_atom_reply_t *atom = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(strlen(name)), name), nullptr);
    xcb_get_property_reply_t *reply = xcb_get_property_reply(
        c, xcb_get_property(c, 0, screen->root, atom->atom, XCB_ATOM_CARDINAL, 0, 1), nullptr);
    int count = 0;
    if (reply && xcb_get_property_value_length(reply) == 4)
        count = int(*static_cast<const uint32_t *>(xcb_get_property_value(reply)));
    std::free(reply);
    std::free(atom);
    xcb_disconnect(c);
    return count;
}

} // namespace

class TstDesktopXfce : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void createsPropertiesForEveryWorkspace();
    void samePathShowsNewPicture();
    void writesOnlyExistingProperties();
    void detectsSession_data();
    void detectsSession();

private:
    QVariantMap Properties();
    bool SetProperty(const QString &property, const QString &value);
    bool ResetChannel();

    Home m_home;
    QProcessEnvironment m_env;
    XServer m_server;
    SessionBus m_bus;
    Child m_windowManager;
    Child m_desktop;
    std::unique_ptr<QDBusConnection> m_connection;
    std::unique_ptr<DesktopWallpaper> m_wallpaper;
};

void TstDesktopXfce::initTestCase()
{
    QString error;
    QVERIFY2(m_server.start(QSize(320, 240), &error), qPrintable(error));
    QProcessEnvironment env = m_home.environment();
    env.insert(QStringLiteral("DISPLAY"), m_server.display());
    QVERIFY2(m_bus.start(env, {QStringLiteral("org.xfce.Xfconf.service")}, &error), qPrintable(error));
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_bus.address());
    m_env = env;

    m_connection = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(m_bus.address(), QStringLiteral("xfce")));
    QVERIFY(m_connection->isConnected());
    QVERIFY2(ResetChannel(), "xfconfd did not answer");
    // xfdesktop draws the backdrop of the current workspace: it needs a window manager.
    QVERIFY2(m_windowManager.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")}, env, &error),
             qPrintable(error));
    QTRY_VERIFY_WITH_TIMEOUT(WorkspaceCount(m_server.display()) > 1, 10000);
    QVERIFY2(m_desktop.start(QStringLiteral("xfdesktop"), {QStringLiteral("--sm-client-disable")}, env, &error),
             qPrintable(error));
    m_wallpaper = std::make_unique<FreshPathWallpaper>(
        std::make_unique<XfceWallpaper>(*m_connection, m_server.display()),
        WallpaperFiles(m_home.dataHome() + QStringLiteral("/copies")));
}

void TstDesktopXfce::cleanupTestCase()
{
    m_wallpaper.reset();
    m_desktop.stop();
    m_windowManager.stop();
    m_connection.reset();
    QDBusConnection::disconnectFromBus(QStringLiteral("xfce"));
}

QVariantMap TstDesktopXfce::Properties()
{
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.xfce.Xfconf"), QStringLiteral("/org/xfce/Xfconf"),
                                                       QStringLiteral("org.xfce.Xfconf"), QStringLiteral("GetAllProperties"));
    call << Channel << QStringLiteral("/backdrop");
    const QDBusMessage reply = m_connection->call(call);
    if (reply.type() != QDBusMessage::ReplyMessage)
        return {};
    QVariantMap all = qdbus_cast<QVariantMap>(reply.arguments().constFirst());
    QVariantMap images;
    for (auto it = all.cbegin(); it != all.cend(); ++it)
        if (it.key().endsWith(QLatin1String("/last-image")))
            images.insert(it.key(), it.value().userType() == qMetaTypeId<QDBusVariant>()
                                        ? qvariant_cast<QDBusVariant>(it.value()).variant() : it.value());
    return images;
}

bool TstDesktopXfce::SetProperty(const QString &property, const QString &value)
{
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.xfce.Xfconf"), QStringLiteral("/org/xfce/Xfconf"),
                                                       QStringLiteral("org.xfce.Xfconf"), QStringLiteral("SetProperty"));
    call << Channel << property << QVariant::fromValue(QDBusVariant(value));
    return m_connection->call(call).type() == QDBusMessage::ReplyMessage;
}

bool TstDesktopXfce::ResetChannel()
{
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.xfce.Xfconf"), QStringLiteral("/org/xfce/Xfconf"),
                                                       QStringLiteral("org.xfce.Xfconf"), QStringLiteral("ResetProperty"));
    call << Channel << QStringLiteral("/") << true;
    const QDBusMessage reply = m_connection->call(call);
    return reply.type() == QDBusMessage::ReplyMessage || reply.errorName().startsWith(QLatin1String("org.xfce.Xfconf"));
}

// A fresh channel: one property per monitor (xfdesktop names them by RandR output; Xvfb's
// is "screen") and workspace, and xfdesktop draws the picture.
void TstDesktopXfce::createsPropertiesForEveryWorkspace()
{
    QVERIFY(ResetChannel());
    const QString file = m_home.path(QStringLiteral("red.png"));
    QVERIFY(SaveSolidPicture(file, Red));
    QVERIFY(m_wallpaper->setWallpaper(file));

    QStringList expected;
    for (int w = 0; w < WorkspaceCount(m_server.display()); ++w)
        expected << QStringLiteral("/backdrop/screen0/monitorscreen/workspace%1/last-image").arg(w);
    const QVariantMap images = Properties();
    QCOMPARE(images.keys(), expected);
    const QString shown = images.first().toString();
    for (const QVariant &v : images)
        QCOMPARE(v.toString(), shown);
    QCOMPARE(ReadAll(shown), ReadAll(file));
    QTRY_VERIFY2_WITH_TIMEOUT(SameColour(m_server.centre(), Red), qPrintable(ColourName(m_server.centre())), 15000);
}

void TstDesktopXfce::samePathShowsNewPicture()
{
    const QString file = m_home.path(QStringLiteral("Wallpaper.bmp"));
    QVERIFY(SaveSolidPicture(file, Red));
    QVERIFY(m_wallpaper->setWallpaper(file));
    QTRY_VERIFY2_WITH_TIMEOUT(SameColour(m_server.centre(), Red), qPrintable(ColourName(m_server.centre())), 15000);
    const QString first = Properties().value(QStringLiteral("/backdrop/screen0/monitorscreen/workspace0/last-image")).toString();

    QVERIFY(SaveSolidPicture(file, Blue));
    QVERIFY(m_wallpaper->setWallpaper(file));
    const QString second = Properties().value(QStringLiteral("/backdrop/screen0/monitorscreen/workspace0/last-image")).toString();
    QVERIFY(second != first);
    QTRY_VERIFY2_WITH_TIMEOUT(SameColour(m_server.centre(), Blue), qPrintable(ColourName(m_server.centre())), 15000);
}

// The user's monitors and workspaces as xfdesktop recorded them (also for a monitor not
// connected now): each gets the picture, and no others appear.
void TstDesktopXfce::writesOnlyExistingProperties()
{
    QVERIFY(ResetChannel());
    const QStringList existing{QStringLiteral("/backdrop/screen0/monitorHDMI-2/workspace0/last-image"),
                               QStringLiteral("/backdrop/screen0/monitorscreen/workspace1/last-image")};
    for (const QString &p : existing)
        QVERIFY(SetProperty(p, QStringLiteral("/usr/share/old.png")));

    const QString file = m_home.path(QStringLiteral("blue.png"));
    QVERIFY(SaveSolidPicture(file, Blue));
    QVERIFY(m_wallpaper->setWallpaper(file));

    const QVariantMap images = Properties();
    QCOMPARE(images.keys(), existing);
    QCOMPARE(ReadAll(images.first().toString()), ReadAll(file));
    QCOMPARE(images.last(), images.first());
}

// The program's own detection in this session, with the real probes: xfconfd is on the bus,
// the desktops whose services are not fall back to the X server.
void TstDesktopXfce::detectsSession_data()
{
    QTest::addColumn<QString>("desktop");
    QTest::addColumn<QString>("expected");
    QTest::newRow("XFCE") << "XFCE" << "xfce";
    QTest::newRow("KDE without plasmashell") << "KDE" << "x11";
    QTest::newRow("LXQt without pcmanfm-qt") << "LXQt" << "x11";
    QTest::newRow("LXDE without pcmanfm running") << "LXDE" << "x11";
    QTest::newRow("Deepin without its daemon") << "Deepin" << "x11";
}

void TstDesktopXfce::detectsSession()
{
    QFETCH(QString, desktop);
    QFETCH(QString, expected);
    QProcessEnvironment env = m_env;
    env.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), desktop);
    const EnvironmentScope scope(env);
    QCOMPARE(createDesktopWallpaper()->name(), expected);
}

QTEST_GUILESS_MAIN(TstDesktopXfce)
#include "tst_desktopxfce.moc"
