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
#include <QColor>
#include <QtTest>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace {

const QRgb Red = qRgb(255, 0, 0), Blue = qRgb(0, 0, 255);
const QString Channel = QStringLiteral("xfce4-desktop");

// xfdesktop takes the properties one at a time and may draw in between, its own colour among
// them, on a loaded machine visibly: a picture counts as shown once it stays a moment.
template<typename Server>
bool CentreStays(const Server &server, QRgb colour)
{
    // A wrong colour fails at once, so the polling macros around this call can try again soon; the
    // wait is spent on a match alone.
    if (!SameColour(server.centre(), colour))
        return false;
    // The colour has to be there at both ends of these 300 ms. Red now and xfdesktop's own colour
    // at the second reading gives false, and the caller's retry loop starts over.
    QTest::qWait(300);
    return SameColour(server.centre(), colour);
}

// The number of workspaces the window manager publishes, 0 before it does.
int WorkspaceCount(const QString &display)
{
    // Each call opens and closes its own connection, so the function can be polled while a window
    // manager is still starting, and for any display, not just the fixture's.
    xcb_connection_t *c = xcb_connect(display.toLatin1().constData(), nullptr);
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const char *name = "_NET_NUMBER_OF_DESKTOPS";
    // With only-if-exists at 0 the server creates the atom if nobody has used the name yet. There
    // is then an atom to ask about even before the window manager runs, and the property itself is
    // simply absent.
    xcb_intern_atom_reply_t *atom = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(strlen(name)), name), nullptr);
    // Asks for one 32-bit unit from the root window, which is all the count takes.
    xcb_get_property_reply_t *reply = xcb_get_property_reply(
        c, xcb_get_property(c, 0, screen->root, atom->atom, XCB_ATOM_CARDINAL, 0, 1), nullptr);
    // The length is in bytes: 4 is exactly one 32-bit CARDINAL. An absent property has length 0
    // and leaves the count at 0, which callers read as "not published yet".
    int count = 0;
    if (reply && xcb_get_property_value_length(reply) == 4)
        count = int(*static_cast<const uint32_t *>(xcb_get_property_value(reply)));
    // XCB hands replies over as malloc'ed memory that the caller owns; free() accepts null when no
    // reply came.
    std::free(reply);
    std::free(atom);
    xcb_disconnect(c);
    return count;
}

} // namespace

// All tests share one session, built once in initTestCase: X server, bus, window manager and
// xfdesktop. The channel's contents therefore outlive each test, and those that count properties
// or plant their own call ResetChannel first. A test usually goes through m_wallpaper, reads the
// channel back over D-Bus with Properties, and then polls the pixels, since xfdesktop draws some
// time after the properties change. twoMonitorsOfTheXServer is the exception and brings its own
// server, bus and clients.
class TstDesktopXfce : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void createsPropertiesForEveryWorkspace();
    void samePathShowsNewPicture();
    void writesOnlyExistingProperties();
    void placesEachWay_data();
    void placesEachWay();
    void eachMonitorItsPicture();
    void twoMonitorsOfTheXServer();
    void detectsSession_data();
    void detectsSession();

private:
    // Maps full property path to plain value for the paths under /backdrop that end in the suffix.
    // An error reply gives an empty map.
    QVariantMap Properties(const QString &suffix = QStringLiteral("/last-image"));
    bool SetProperty(const QString &property, const QString &value);
    bool ResetChannel();

    // Members are destroyed in reverse order, so the wallpaper, the connection and the child
    // processes go before the bus and the X server they talk to, also when initTestCase stopped
    // halfway.
    Home m_home;
    // The finished session environment, with DISPLAY and the bus address; detectsSession starts
    // from it.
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
    // The environment grows step by step: the bus needs DISPLAY before it starts, because services
    // it activates inherit its environment, and the bus address exists only after that start. The
    // window manager and xfdesktop then get both.
    QProcessEnvironment env = m_home.environment();
    env.insert(QStringLiteral("DISPLAY"), m_server.display());
    QVERIFY2(m_bus.start(env, {QStringLiteral("org.xfce.Xfconf.service")}, &error), qPrintable(error));
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_bus.address());
    m_env = env;

    // Qt keeps this connection in a table under the name "xfce" until disconnectFromBus is called
    // with that name, as cleanupTestCase does.
    m_connection = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(m_bus.address(), QStringLiteral("xfce")));
    QVERIFY(m_connection->isConnected());
    // The first call to the service: the bus activates xfconfd for it, so a broken installation
    // shows here and not as an odd failure in a later test.
    QVERIFY2(ResetChannel(), "xfconfd did not answer");
    // xfdesktop draws the backdrop of the current workspace: it needs a window manager.
    QVERIFY2(m_windowManager.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")}, env, &error),
             qPrintable(error));
    // More than one workspace, not just any: with a single one, a back end that writes the first
    // workspace alone would pass. It also makes sure that the count is published before xfdesktop
    // starts.
    QTRY_VERIFY_WITH_TIMEOUT(WorkspaceCount(m_server.display()) > 1, 10000);
    QVERIFY2(m_desktop.start(QStringLiteral("xfdesktop"), {QStringLiteral("--sm-client-disable")}, env, &error),
             qPrintable(error));
    // The same layering as in real use matters here: XfceWallpaper writes the channel, and
    // FreshPathWallpaper around it works with a directory of copies, kept inside the test's home.
    m_wallpaper = std::make_unique<FreshPathWallpaper>(
        std::make_unique<XfceWallpaper>(*m_connection, m_server.display()),
        WallpaperFiles(m_home.dataHome() + QStringLiteral("/copies")));
}

void TstDesktopXfce::cleanupTestCase()
{
    // Users go before what they use: the wallpaper holds the connection, and xfdesktop relies on
    // the window manager. The named connection is closed last, once our own handle to it is gone.
    m_wallpaper.reset();
    m_desktop.stop();
    m_windowManager.stop();
    m_connection.reset();
    QDBusConnection::disconnectFromBus(QStringLiteral("xfce"));
}

QVariantMap TstDesktopXfce::Properties(const QString &suffix)
{
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.xfce.Xfconf"), QStringLiteral("/org/xfce/Xfconf"),
                                                       QStringLiteral("org.xfce.Xfconf"), QStringLiteral("GetAllProperties"));
    call << Channel << QStringLiteral("/backdrop");
    const QDBusMessage reply = m_connection->call(call);
    if (reply.type() != QDBusMessage::ReplyMessage)
        return {};
    // The reply's one argument is a map from string to variant, which QtDBus delivers still
    // marshalled; the cast unpacks it.
    QVariantMap all = qdbus_cast<QVariantMap>(reply.arguments().constFirst());
    QVariantMap images;
    // A value may still sit inside a QDBusVariant, where toString() and toInt() would give nothing
    // useful, so it is unwrapped. The result is a QVariantMap and so sorted by path; tests compare
    // keys() with lists written in that order.
    for (auto it = all.cbegin(); it != all.cend(); ++it)
        if (it.key().endsWith(suffix))
            images.insert(it.key(), it.value().userType() == qMetaTypeId<QDBusVariant>()
                                        ? qvariant_cast<QDBusVariant>(it.value()).variant() : it.value());
    return images;
}

bool TstDesktopXfce::SetProperty(const QString &property, const QString &value)
{
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.xfce.Xfconf"), QStringLiteral("/org/xfce/Xfconf"),
                                                       QStringLiteral("org.xfce.Xfconf"), QStringLiteral("SetProperty"));
    // The method takes its value as a D-Bus variant. A bare QString would be sent as a plain
    // string and not match the signature.
    call << Channel << property << QVariant::fromValue(QDBusVariant(value));
    return m_connection->call(call).type() == QDBusMessage::ReplyMessage;
}

bool TstDesktopXfce::ResetChannel()
{
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.xfce.Xfconf"), QStringLiteral("/org/xfce/Xfconf"),
                                                       QStringLiteral("org.xfce.Xfconf"), QStringLiteral("ResetProperty"));
    // The root path with the recursive flag clears every property in the channel, not just the
    // backdrop ones.
    call << Channel << QStringLiteral("/") << true;
    const QDBusMessage reply = m_connection->call(call);
    // An error that xfconfd itself raised, named org.xfce.Xfconf..., also counts: the service is
    // there and answered, for instance about a channel it does not have yet. Errors of the bus,
    // such as an unknown service or a timeout, have other names and give false.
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

    // With four workspaces this lists workspace0 to workspace3. The comparison is of whole lists,
    // so a missing property fails as much as an extra one.
    QStringList expected;
    for (int w = 0; w < WorkspaceCount(m_server.display()); ++w)
        expected << QStringLiteral("/backdrop/screen0/monitorscreen/workspace%1/last-image").arg(w);
    const QVariantMap images = Properties();
    QCOMPARE(images.keys(), expected);
    // The path in the channel need not be the source path, so the test asks for one path shared by
    // all workspaces and for a file there with the same bytes as the source.
    const QString shown = images.first().toString();
    for (const QVariant &v : images)
        QCOMPARE(v.toString(), shown);
    QCOMPARE(ReadAll(shown), ReadAll(file));
    QTRY_VERIFY2_WITH_TIMEOUT(CentreStays(m_server, Red), qPrintable(ColourName(m_server.centre())), 15000);
}

void TstDesktopXfce::samePathShowsNewPicture()
{
    const QString file = m_home.path(QStringLiteral("Wallpaper.bmp"));
    QVERIFY(SaveSolidPicture(file, Red));
    QVERIFY(m_wallpaper->setWallpaper(file));
    QTRY_VERIFY2_WITH_TIMEOUT(CentreStays(m_server, Red), qPrintable(ColourName(m_server.centre())), 15000);
    // Remembered before the second picture is set, since that call replaces the value.
    const QString first = Properties().value(QStringLiteral("/backdrop/screen0/monitorscreen/workspace0/last-image")).toString();

    QVERIFY(SaveSolidPicture(file, Blue));
    QVERIFY(m_wallpaper->setWallpaper(file));
    const QString second = Properties().value(QStringLiteral("/backdrop/screen0/monitorscreen/workspace0/last-image")).toString();
    // The source path is the same both times, yet the recorded path has to change, otherwise the
    // channel would hold the same value for a different picture.
    QVERIFY(second != first);
    QTRY_VERIFY2_WITH_TIMEOUT(CentreStays(m_server, Blue), qPrintable(ColourName(m_server.centre())), 15000);
}

// The user's monitors and workspaces as xfdesktop recorded them (also for a monitor not
// connected now): each gets the picture, and no others appear.
void TstDesktopXfce::writesOnlyExistingProperties()
{
    QVERIFY(ResetChannel());
    // In sorted order, as keys() returns them: "monitorHDMI-2" comes before "monitorscreen"
    // because capitals sort before small letters. The second entry is workspace1 without a
    // workspace0, so a back end that fills in the missing workspace is caught.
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
    // Both properties hold the same path, not two copies with equal contents.
    QCOMPARE(images.last(), images.first());
}

namespace {

// The style is the number expected in image-style. Edge coverage follows from the 24x48 picture on
// the 320x240 screen. Fill scales by 320/24 to 320x640 and reaches the sides; Fit scales by 240/48
// = 5 to 120x240 and leaves 100 pixels free on each side; centred it stays 24 wide. Stretching and
// tiling cover the whole width.
void addStyleRows()
{
    QTest::addColumn<PicturePosition>("position");
    QTest::addColumn<int>("style");
    QTest::addColumn<bool>("edgeCovered");   // a tall picture reaches the 4:3 screen's side
    QTest::newRow("fill: zoomed") << PicturePosition::Fill << 5 << true;
    QTest::newRow("fit: scaled") << PicturePosition::Fit << 4 << false;
    QTest::newRow("stretched") << PicturePosition::Stretch << 3 << true;
    QTest::newRow("centered") << PicturePosition::Center << 1 << false;
    QTest::newRow("tiled") << PicturePosition::Tile << 2 << true;
}

} // namespace

void TstDesktopXfce::placesEachWay_data()
{
    addStyleRows();
}

// One picture placed the same way on every monitor and workspace: xfdesktop's image-style
// beside each last-image, and the drawn pixels.
void TstDesktopXfce::placesEachWay()
{
    QFETCH(PicturePosition, position);
    QFETCH(int, style);
    QFETCH(bool, edgeCovered);
    QVERIFY(ResetChannel());
    QVERIFY(m_wallpaper->placesPicture(position));
    const QString file = m_home.path(QStringLiteral("tall.png"));
    QVERIFY(SaveSolidPicture(file, Red, QSize(24, 48)));
    QVERIFY(m_wallpaper->setWallpaper(file, position));

    const QVariantMap images = Properties(), styles = Properties(QStringLiteral("/image-style"));
    // One monitor, so one last-image for each workspace, and each must have its image-style beside
    // it.
    QCOMPARE(images.size(), WorkspaceCount(m_server.display()));
    QCOMPARE(styles.size(), images.size());
    for (const QVariant &v : styles)
        QCOMPARE(v.toInt(), style);
    // The centre is red in every row, so this proves that the new picture is drawn but not how it
    // is placed; the edge pixel tells that.
    QTRY_VERIFY2_WITH_TIMEOUT(CentreStays(m_server, Red), qPrintable(ColourName(m_server.centre())), 15000);
    // For the 320x240 screen this is (2, 120): just inside the left side, halfway down.
    const QPoint edge(2, m_server.size().height() / 2);
    QTRY_COMPARE_WITH_TIMEOUT(SameColour(m_server.pixel(edge), Red), edgeCovered, 5000);
}

// Each monitor's workspaces get its own picture and the style; a monitor the channel knows
// from before (not connected now) keeps its own.
void TstDesktopXfce::eachMonitorItsPicture()
{
    QVERIFY(ResetChannel());
    // Two records from earlier: a monitor that the call below does not mention, and a workspace
    // number past those created for the current session. The first must survive, the second must
    // be updated.
    QVERIFY(SetProperty(QStringLiteral("/backdrop/screen0/monitorHDMI-2/workspace0/last-image"), QStringLiteral("/old.png")));
    QVERIFY(SetProperty(QStringLiteral("/backdrop/screen0/monitorscreen/workspace7/last-image"), QStringLiteral("/old.png")));
    QVERIFY(m_wallpaper->setsEachMonitor());
    const QList<Monitor> monitors = m_wallpaper->monitors();
    QCOMPARE(monitors.size(), 1);
    QCOMPARE(monitors[0].name, QStringLiteral("screen"));
    QCOMPARE(monitors[0].geometry, QRect(QPoint(0, 0), m_server.size()));
    // Made by hand and not connected to this server. The channel has nothing for DP-3 yet, so its
    // properties have to be created for each workspace.
    const Monitor other{QStringLiteral("DP-3"), QRect(320, 0, 320, 240), false};

    const QString red = m_home.path(QStringLiteral("Wallpaper.bmp")), blue = m_home.path(QStringLiteral("Wallpaper2.bmp"));
    QVERIFY(SaveSolidPicture(red, Red));
    QVERIFY(SaveSolidPicture(blue, Blue));
    // The connected monitor comes second on purpose of the check: pictures must follow the monitor
    // in each pair, not the position in the list.
    QVERIFY(m_wallpaper->setMonitorWallpapers({{other, blue}, {monitors[0], red}}, PicturePosition::Stretch));

    const QVariantMap images = Properties(), styles = Properties(QStringLiteral("/image-style"));
    const int workspaces = WorkspaceCount(m_server.display());
    for (int w = 0; w < workspaces; ++w) {
        QCOMPARE(ReadAll(images.value(QStringLiteral("/backdrop/screen0/monitorscreen/workspace%1/last-image").arg(w)).toString()), ReadAll(red));
        QCOMPARE(ReadAll(images.value(QStringLiteral("/backdrop/screen0/monitorDP-3/workspace%1/last-image").arg(w)).toString()), ReadAll(blue));
        // 3 is the stretched style, as in the rows of addStyleRows.
        QCOMPARE(styles.value(QStringLiteral("/backdrop/screen0/monitorscreen/workspace%1/image-style").arg(w)).toInt(), 3);
    }
    QCOMPARE(ReadAll(images.value(QStringLiteral("/backdrop/screen0/monitorscreen/workspace7/last-image")).toString()), ReadAll(red));
    QCOMPARE(images.value(QStringLiteral("/backdrop/screen0/monitorHDMI-2/workspace0/last-image")).toString(), QStringLiteral("/old.png"));
    QTRY_VERIFY2_WITH_TIMEOUT(CentreStays(m_server, Red), qPrintable(ColourName(m_server.centre())), 15000);
}

namespace {

// The test desktop's bare X server with two monitors side by side, and its session bus;
// stopped when the object goes.
struct TwoMonitorServer {
    // Only stores the directory, which the script uses to find this server again. The caller
    // starts it with run({"start", dir}), while the destructor runs "stop" whether or not that
    // start worked.
    explicit TwoMonitorServer(const QString &dir) : dir(dir) {}
    ~TwoMonitorServer() { run({QStringLiteral("stop"), dir}); }
    bool run(const QStringList &arguments, QString *output = nullptr) const
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TEST_DESKTOP_BARE"), QStringLiteral("1"));
        env.insert(QStringLiteral("TEST_DESKTOP_MONITORS"), QStringLiteral("2"));
        env.insert(QStringLiteral("TEST_DESKTOP_SCREEN"), QStringLiteral("640x480"));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(LUMIVA_TEST_DESKTOP), arguments);
        // False if the script could not be started, ran longer than 60 seconds, crashed or
        // returned a non-zero code.
        const bool ok = p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
        // Filled on failure too, so that the caller can show what the script said. Trimming
        // matters to pixel(), which parses the text as a colour.
        if (output)
            *output = QString::fromLocal8Bit(p.readAllStandardOutput() + p.readAllStandardError()).trimmed();
        return ok;
    }
    // The desktop's environment (DIR/env: one "export NAME=value" a line).
    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const QByteArray &line : ReadAll(dir + QStringLiteral("/env")).split('\n')) {
            if (!line.startsWith("export "))
                continue;
            // Dropping the 7 characters of "export " leaves NAME=value, which is split at the
            // first equals sign only. DBUS_SESSION_BUS_ADDRESS=unix:path=/tmp/bus gives the value
            // unix:path=/tmp/bus, with its own equals sign kept.
            const QString assignment = QString::fromLocal8Bit(line.mid(7));
            env.insert(assignment.section(QLatin1Char('='), 0, 0), assignment.section(QLatin1Char('='), 1));
        }
        return env;
    }
    QRgb pixel(QPoint at) const
    {
        QString colour;
        run({QStringLiteral("pixel"), dir, QString::number(at.x()), QString::number(at.y())}, &colour);
        return QColor(colour).rgb();
    }

    QString dir;
};

} // namespace

// Xorg's two outputs: each monitor, named by its output, gets its own picture.
void TstDesktopXfce::twoMonitorsOfTheXServer()
{
    // Declared first and so destroyed last: if a check below returns early, the window manager and
    // xfdesktop objects go before the server is stopped.
    const TwoMonitorServer server(m_home.path(QStringLiteral("two-monitors")));
    QString output;
    if (!server.run({QStringLiteral("start"), server.dir}, &output))
        QFAIL(qPrintable(QStringLiteral("the two-monitor X server did not start: ") + output));
    const QProcessEnvironment env = server.environment();
    const QString display = env.value(QStringLiteral("DISPLAY"));
    // Must differ from the fixture's "xfce": connectToBus with a name already in use returns the
    // existing connection, and the test would then talk to the wrong bus.
    const QString busName = QStringLiteral("xfce-two");
    const auto bus = std::make_unique<QDBusConnection>(
        QDBusConnection::connectToBus(env.value(QStringLiteral("DBUS_SESSION_BUS_ADDRESS")), busName));
    QVERIFY(bus->isConnected());
    QString error;
    Child windowManager, desktop;
    QVERIFY2(windowManager.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")}, env, &error), qPrintable(error));
    // One workspace is enough here, as only workspace0 is read back below.
    QTRY_VERIFY_WITH_TIMEOUT(WorkspaceCount(display) > 0, 10000);
    QVERIFY2(desktop.start(QStringLiteral("xfdesktop"), {QStringLiteral("--sm-client-disable")}, env, &error), qPrintable(error));
    {
        // Lives in its own block so that it is gone before the desktop is stopped and the
        // connection closed.
        FreshPathWallpaper xfce(std::make_unique<XfceWallpaper>(*bus, display),
                                WallpaperFiles(m_home.dataHome() + QStringLiteral("/two-copies")));
        const QList<Monitor> monitors = xfce.monitors();
        QCOMPARE(monitors, (QList<Monitor>{{QStringLiteral("DUMMY0"), QRect(0, 0, 640, 480), true},
                                           {QStringLiteral("DUMMY1"), QRect(640, 0, 640, 480), false}}));
        const QString red = m_home.path(QStringLiteral("two-red.png")), blue = m_home.path(QStringLiteral("two-blue.png"));
        QVERIFY(SaveSolidPicture(red, Red));
        QVERIFY(SaveSolidPicture(blue, Blue));
        QVERIFY(xfce.setMonitorWallpapers({{monitors[0], red}, {monitors[1], blue}}, PicturePosition::Fill));
        // The middle of DUMMY0, which covers x from 0 to 639; DUMMY1 begins at 640.
        QTRY_VERIFY2_WITH_TIMEOUT(SameColour(server.pixel(QPoint(320, 240)), Red), qPrintable(ColourName(server.pixel(QPoint(320, 240)))), 15000);
        // xfdesktop 4.18 on the dummy driver draws the first monitor only (the second stays
        // unpainted even when xfconf-query sets its picture): the second is checked in the
        // channel.
        QDBusMessage call = QDBusMessage::createMethodCall(XfceWallpaper::Service, QStringLiteral("/org/xfce/Xfconf"),
                                                           QStringLiteral("org.xfce.Xfconf"), QStringLiteral("GetProperty"));
        call << Channel << QStringLiteral("/backdrop/screen0/monitorDUMMY1/workspace0/last-image");
        const QDBusMessage reply = bus->call(call);
        QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
        // GetProperty returns its value inside a variant, which has to be unwrapped to get at the
        // path.
        QCOMPARE(ReadAll(qvariant_cast<QDBusVariant>(reply.arguments().value(0)).variant().toString()), ReadAll(blue));
    }
    desktop.stop();
    windowManager.stop();
    QDBusConnection::disconnectFromBus(busName);
}

// The program's own detection in this session, with the real probes: xfconfd is on the bus,
// the desktops whose services are not fall back to the X server.
void TstDesktopXfce::detectsSession_data()
{
    // Only the desktop's name changes between rows; the bus and the X server stay the same. The
    // name alone must therefore not decide: a desktop whose service does not answer here gives
    // "x11".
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
    // Has to be in place before createDesktopWallpaper, which gets no arguments and finds the
    // session through the process environment. Starting from m_env points it at the private bus
    // and server, not at those of whoever runs the test.
    const EnvironmentScope scope(env);
    QCOMPARE(createDesktopWallpaper()->name(), expected);
}

// Runs on a QCoreApplication: there is an event loop for the waits and D-Bus, but the test process
// itself opens no window and needs no display of its own.
QTEST_GUILESS_MAIN(TstDesktopXfce)
#include "tst_desktopxfce.moc"
