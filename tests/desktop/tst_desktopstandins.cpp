// SPDX-License-Identifier: GPL-3.0-or-later
// Desktops Debian 12 cannot run here (KDE Plasma, Deepin, Hyprland) and the desktop portal:
// small stand-ins on a private session bus (or on PATH, for hyprctl) record what the back
// end sends, and each test checks exactly that.

#include "platform/linux/wallpaper/FreshPathWallpaper.h"
#include "platform/linux/wallpaper/command/HyprlandWallpaper.h"
#include "platform/linux/wallpaper/dbus/DeepinWallpaper.h"
#include "platform/linux/wallpaper/dbus/KdeWallpaper.h"
#include "platform/linux/wallpaper/dbus/PortalWallpaper.h"

#include "tests/support/FilePermissions.h"
#include "tests/support/DesktopTestSupport.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusUnixFileDescriptor>
#include <QJSEngine>
#include <QMutex>
#include <QThread>
#include <QTimer>
#include <QtTest>

#include <unistd.h>

namespace {

// What the stand-ins were asked, shared with the thread that serves the bus.
struct Call {
    // Deepin's object records the real service name it was built with, so calls to the two
    // generations can be told apart; the others record the short tags "plasma" and "portal".
    QString service;
    QString member;
    QStringList arguments;
    // DeepinAppearance fills this too, from the path it was given; PlasmaShell leaves it empty.
    QByteArray content; // the file the portal was handed, read when it was called
    QVariantMap options;
};

// Slots record from the thread of a StandIns while the test thread reads, so both methods hold the
// mutex. The tests count calls, so whatever one test leaves untaken would be counted by the next.
class Recorder {
public:
    void add(const Call &call)
    {
        QMutexLocker lock(&m_mutex);
        m_calls << call;
    }
    // Hands over the list and empties it under one lock: a call arriving at the same moment ends
    // up either in this result or in the next one.
    QList<Call> take()
    {
        QMutexLocker lock(&m_mutex);
        return std::exchange(m_calls, {});
    }

private:
    QMutex m_mutex;
    QList<Call> m_calls;
};

Recorder recorder;

// Registered without an explicit interface, so the name in the class info is the one callers must
// use.
class PlasmaShell : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.PlasmaShell")
public Q_SLOTS:
    // Answers with what the script printed, run against two screens side by side.
    QString evaluateScript(const QString &script)
    {
        // Recorded before it runs, so a test can get at the script even when evaluating it fails.
        recorder.add({QStringLiteral("plasma"), QStringLiteral("evaluateScript"), {script}, {}, {}});
        // A new engine for each call: output and variables of an earlier script cannot leak into
        // this answer.
        QJSEngine engine;
        // The two geometries are the ones kdeMonitors expects back. desktops() is empty, so a
        // script that sets pictures changes nothing here; the tests run the recorded text again in
        // RunPlasmaScript to see its effect.
        engine.evaluate(QStringLiteral(
            "var printed = [];\n"
            "function print(s) { printed.push(String(s)); }\n"
            "function QRectF(x, y, w, h) { this.x = x; this.y = y; this.width = w; this.height = h; }\n"
            "var screenCount = 2;\n"
            "function screenGeometry(s) { return s == 0 ? new QRectF(0, 0, 1280, 800) : new QRectF(1280, 100, 1024, 1280); }\n"
            "function desktops() { return []; }\n"));
        // The result is not looked at: a script that throws is answered with whatever it printed
        // before that.
        engine.evaluate(script);
        // Two print() calls become two lines; a script that prints nothing is answered with an
        // empty string.
        return engine.globalObject().property(QStringLiteral("printed")).toVariant().toStringList().join(QLatin1Char('\n'));
    }
};

// Declares no interface of its own: the tests pass one to StandIns::add, so this one class serves
// both generations.
class DeepinAppearance : public QObject {
    Q_OBJECT
public:
    explicit DeepinAppearance(QString service) : m_service(std::move(service)) {}
public Q_SLOTS:
    // The file is read during the call, which proves that the path was good at that moment,
    // whatever happens to the file later.
    void SetMonitorBackground(const QString &monitor, const QString &file)
    {
        recorder.add({m_service, QStringLiteral("SetMonitorBackground"), {monitor, file}, ReadAll(file), {}});
    }

private:
    QString m_service;
};

// Base for the two generations below, which add only the interface name. The property is read
// through the getter on the serving thread.
class DeepinDisplay : public QObject {
    Q_OBJECT
    Q_PROPERTY(QList<QDBusObjectPath> Monitors READ Monitors)
public:
    // Fill this before the object goes to StandIns::add: from then on the serving thread may read
    // it, and there is no lock.
    QList<QDBusObjectPath> monitors;
    // The D-Bus property names are the desktop's: Monitors, Name.
    QList<QDBusObjectPath> Monitors() const { return monitors; }
};

// The connector name is a property and not part of the object path: the object at
// ".../Monitor_HDMI1" answers "HDMI-1". SetMonitorBackground is expected to get the name.
class DeepinMonitor : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Name READ Name)
public:
    explicit DeepinMonitor(QString name) : m_name(std::move(name)) {}
    QString Name() const { return m_name; }

private:
    QString m_name;
};

// Properties answer only under the interface the class declares: one class per generation.
class DeepinDisplayV20 : public DeepinDisplay {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.deepin.daemon.Display")
};
class DeepinDisplayV23 : public DeepinDisplay {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.deepin.dde.Display1")
};
class DeepinMonitorV20 : public DeepinMonitor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.deepin.daemon.Display.Monitor")
public:
    using DeepinMonitor::DeepinMonitor;
};
class DeepinMonitorV23 : public DeepinMonitor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.deepin.dde.Display1.Monitor")
public:
    using DeepinMonitor::DeepinMonitor;
};

// Returned as the base type so that a test can fill in the monitors. The meta object is found
// through a virtual call, so the bus still sees the interface of the derived class.
std::unique_ptr<DeepinDisplay> deepinDisplay(bool v23)
{
    if (v23)
        return std::make_unique<DeepinDisplayV23>();
    return std::make_unique<DeepinDisplayV20>();
}

// A plain QObject is enough here, since the name is fixed at construction and the caller only
// passes the object on to StandIns::add.
std::unique_ptr<QObject> deepinMonitor(bool v23, const QString &name)
{
    if (v23)
        return std::make_unique<DeepinMonitorV23>(name);
    return std::make_unique<DeepinMonitorV20>(name);
}

// Answers as the portal does: the request's handle at once, then the outcome as that
// request's Response signal, at the path its caller's handle_token names ("t" without one).
class Portal : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Wallpaper")
    Q_PROPERTY(uint version READ version)
public:
    // Negative, so it cannot be mistaken for an outcome; the tests use 0 for done and 1 and 2 for
    // the two kinds of no. It is tested before the conversion to uint, so it never goes out on the
    // bus.
    static constexpr int NoAnswer = -1; // a question to the user still open

    // delayMs: how long after the reply the outcome comes (a user taking time to answer).
    explicit Portal(int answer = 0, int delayMs = 0) : m_answer(answer), m_delayMs(delayMs) {}
    uint version() const { return 1; }
public Q_SLOTS:
    // Runs on the serving thread. The picture comes as an open descriptor and not as a path, so
    // its bytes must be read before this returns: the descriptor is closed along with the
    // argument.
    QDBusObjectPath SetWallpaperFile(const QString &parent, const QDBusUnixFileDescriptor &fd, const QVariantMap &options)
    {
        QByteArray content;
        // A descriptor passed over the bus shares its file position with the sender's, so it is
        // rewound before reading; otherwise a position left at the end would give an empty
        // picture.
        char buffer[4096];
        ::lseek(fd.fileDescriptor(), 0, SEEK_SET);
        // Ends on 0 (end of file) as well as on -1 (error). A picture of 10000 bytes takes reads
        // of 4096, 4096 and 1808 bytes, then one that returns 0.
        for (ssize_t n; (n = ::read(fd.fileDescriptor(), buffer, sizeof buffer)) > 0;)
            content.append(buffer, n);
        recorder.add({QStringLiteral("portal"), QStringLiteral("SetWallpaperFile"), {parent}, content, options});

        // A caller ":1.42" with the token "abc" gives ".../request/1_42/abc": the colon is cut off
        // and dots become underscores. The caller can work out the same path beforehand, and it
        // must match exactly or the Response goes unheard.
        const QString sender = message().service().mid(1).replace(QLatin1Char('.'), QLatin1Char('_'));
        const QString token = options.value(QStringLiteral("handle_token"), QStringLiteral("t")).toString();
        const QString request = QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, token);
        if (m_answer != NoAnswer) {
            // After the reply has gone, as the portal's worker thread sends it.
            QTimer::singleShot(m_delayMs, this, [bus = connection(), request, answer = uint(m_answer)] {
                // The signal is built by hand because no object is exported at the request's path,
                // and its interface is not the one this class declares.
                QDBusMessage response = QDBusMessage::createSignal(request, QStringLiteral("org.freedesktop.portal.Request"),
                                                                   QStringLiteral("Response"));
                // The signal's signature is an unsigned integer followed by a variant map, hence
                // the uint in the capture: an int would be sent as another D-Bus type.
                response << answer << QVariantMap();
                bus.send(response);
            });
        }
        // The handle is returned in the unanswered case too, so to the caller an open question
        // looks like a change that was accepted but has no outcome yet.
        return QDBusObjectPath(request);
    }

private:
    int m_answer;
    // In milliseconds; 0 still goes through the event loop, so the outcome follows the reply.
    int m_delayMs;
};

// A portal that knows other interfaces only.
class PortalWithoutWallpaper : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
};

// The stand-in services: their own connection, their objects served by their own thread,
// so the back end's blocking calls from the test thread get answered.
class StandIns {
public:
    // Asked for a connection name already in use, QtDBus returns the existing connection, so each
    // instance takes a new number. The name must be ready before the connection is made; the order
    // of the members sees to that.
    explicit StandIns(const QString &address)
        : m_name(QStringLiteral("standins-%1").arg(++count))
        , m_bus(QDBusConnection::connectToBus(address, m_name))
    {
        // The default run() of QThread starts an event loop, which delivers the calls and drives
        // the portal's timer.
        m_thread.start();
    }
    // The order matters. Names and paths go first, so that no new call arrives and the next
    // StandIns on the same bus can claim the same service. Then the thread is ended, then the
    // objects are deleted, and the connection is closed last.
    ~StandIns()
    {
        for (const QString &service : m_services)
            m_bus.unregisterService(service);
        for (const QString &path : m_paths)
            m_bus.unregisterObject(path);
        m_thread.quit();
        m_thread.wait();
        // The objects live in the other thread, so they may be deleted from here only after wait()
        // has shown that it has finished.
        m_objects.clear();
        QDBusConnection::disconnectFromBus(m_name);
    }

    // Takes ownership of the object and returns false if the path or the name cannot be
    // registered. One service may have several objects, as Deepin's display and its monitors do.
    // An object whose class declares no interface needs the last argument.
    bool add(const QString &service, const QString &path, std::unique_ptr<QObject> object, const QString &interface = {})
    {
        // QtDBus runs a slot in the thread its object lives in, so the move comes before
        // registration. Left in the test thread, the object could not answer while that thread is
        // blocked in a call.
        object->moveToThread(&m_thread);
        // Exports slots and properties that are not marked scriptable, so the classes above need
        // no special macros.
        const auto options = QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties;
        const bool ok = interface.isEmpty() ? m_bus.registerObject(path, object.get(), options)
                                            : m_bus.registerObject(path, interface, object.get(), options);
        m_paths << path;
        m_objects.push_back(std::move(object));
        // The name is claimed along with the first object only; later objects under it just add a
        // path.
        if (!m_services.contains(service)) {
            m_services << service;
            return ok && m_bus.registerService(service);
        }
        return ok;
    }

private:
    // Counts across all instances in the process, which is what keeps the connection names apart.
    static inline int count = 0;
    QString m_name;
    QDBusConnection m_bus;
    QThread m_thread;
    QStringList m_services, m_paths;
    std::vector<std::unique_ptr<QObject>> m_objects;
};

// Runs a Plasma script against pretend desktops and returns what each ended up with.
struct PlasmaDesktop {
    // Starts out as "org.kde.color", so a desktop the script did not touch can be recognised.
    QString plugin;
    QStringList group;
    // Keyed by the config group joined with slashes, then the key, for example
    // "Wallpaper/org.kde.image/General/Image".
    QVariantMap config;
};

// screens: the screen of each desktop (-1: none, as a desktop of an activity not shown).
QList<PlasmaDesktop> RunPlasmaScript(const QString &script, const QList<int> &screens, QString *error)
{
    // The screens go into the script as an array literal: {0, 1, -1} becomes "var screens =
    // [0,1,-1];", one pretend desktop for each number.
    QStringList numbers;
    for (int screen : screens)
        numbers << QString::number(screen);
    QJSEngine engine;
    // writeConfig files a value under the group that is current at that moment, so a script that
    // sets its group too late is caught by a wrong key. "made" keeps hold of the objects the
    // script changed; a second call of desktops() would replace them. There is no print() or
    // screenGeometry() here, so only scripts that set pictures can run.
    engine.evaluate(QStringLiteral(
        "var made = [];\n"
        "var screens = [%1];\n"
        "function desktops() {\n"
        "  var all = [];\n"
        "  for (var i = 0; i < screens.length; i++) {\n"
        "    var d = { wallpaperPlugin: 'org.kde.color', currentConfigGroup: [], config: {}, screen: screens[i] };\n"
        "    d.writeConfig = function (key, value) { this.config[this.currentConfigGroup.join('/') + '/' + key] = value; };\n"
        "    all.push(d);\n"
        "  }\n"
        "  made = all;\n"
        "  return all;\n"
        "}\n").arg(numbers.join(QLatin1Char(','))));
    const QJSValue result = engine.evaluate(script);
    // The error text is written only on failure and is not cleared on success, so callers pass an
    // empty string. The empty list makes their size checks fail, and they print the text.
    if (result.isError()) {
        *error = result.toString();
        return {};
    }
    QList<PlasmaDesktop> out;
    const QJSValue made = engine.globalObject().property(QStringLiteral("made"));
    // A script that never calls desktops() leaves "made" with length 0 and so gives an empty list.
    for (int i = 0; i < made.property(QStringLiteral("length")).toInt(); ++i) {
        // The unsigned type picks the overload of property() that takes an array index.
        const QJSValue d = made.property(quint32(i));
        out << PlasmaDesktop{d.property(QStringLiteral("wallpaperPlugin")).toString(),
                              d.property(QStringLiteral("currentConfigGroup")).toVariant().toStringList(),
                              d.property(QStringLiteral("config")).toVariant().toMap()};
    }
    return out;
}

// Shorthand for when the screens do not matter: 3 desktops become {0, 0, 0}. The round brackets
// are needed, as braces would make the two-element list {3, 0}.
QList<PlasmaDesktop> RunPlasmaScript(const QString &script, int desktops, QString *error)
{
    return RunPlasmaScript(script, QList<int>(desktops, 0), error);
}

} // namespace

// The tests share one home, one bus and one client connection, but each brings its own StandIns,
// whose destructor frees the service names for the next. Files in the home outlive a test, so a
// test that depends on a clean folder or config clears it itself.
class TstDesktopStandIns : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void kdeScriptSetsEveryDesktop_data();
    void kdeScriptSetsEveryDesktop();
    void kdeSamePathShowsNewPicture();
    void kdePlainScriptUnchanged();
    void kdePlacesPicture_data();
    void kdePlacesPicture();
    void kdeEachScreen_data();
    void kdeEachScreen();
    void kdeMonitors();
    void freshCopiesForEveryMonitor();

    void deepinEveryMonitor_data();
    void deepinEveryMonitor();
    void deepinSamePathShowsNewPicture();

    void portalHandsTheFile();
    void portalOutcome_data();
    void portalOutcome();
    void portalLateAnswer_data();
    void portalLateAnswer();
    void portalUnansweredChanges();
    void portalAvailable();

    void hyprlandTellsHyprpaperAndKeepsConfig();
    void hyprlandRefusal();
    void hyprlandLeavesAnUnreadableConfig();
    void hyprlandConfigThroughLink_data();
    void hyprlandConfigThroughLink();
    void hyprlandConfigLines_data();
    void hyprlandConfigLines();
    void hyprlandEachMonitor_data();
    void hyprlandEachMonitor();
    void hyprlandMonitors();

private:
    // A back end over a fresh copy folder in our home, the way the program builds it.
    std::unique_ptr<DesktopWallpaper> fresh(std::unique_ptr<DesktopWallpaper> desktop)
    {
        // Every call uses the same folder, so a new wrapper finds the copies an earlier one left
        // there. portalOutcome relies on that.
        return std::make_unique<FreshPathWallpaper>(std::move(desktop),
                                                     WallpaperFiles(m_home.dataHome() + QStringLiteral("/copies")));
    }
    // Using a name again overwrites the file, which is how the tests put a new picture behind an
    // old path. A failed save gives an empty path.
    QString picture(const QString &name, QRgb colour)
    {
        const QString path = m_home.path(name);
        return SaveSolidPicture(path, colour) ? path : QString();
    }

    // Members are destroyed in reverse order: the client connection first, then the bus it talks
    // to, then the home the bus was started with.
    Home m_home;
    SessionBus m_bus;
    std::unique_ptr<QDBusConnection> m_client;
};

// Runs once before the tests; if a check in here fails, Qt Test runs none of them.
void TstDesktopStandIns::initTestCase()
{
    QString error;
    QVERIFY2(m_bus.start(m_home.environment(), {}, &error), qPrintable(error));
    // Separate from the connections StandIns opens, so the calls really cross the bus.
    m_client = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(m_bus.address(), QStringLiteral("client")));
    QVERIFY(m_client->isConnected());
}

// ---- KDE --------------------------------------------------------------------------------------

void TstDesktopStandIns::kdeScriptSetsEveryDesktop_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("desktops"); // screens times activities

    QTest::newRow("one desktop") << QStringLiteral("plain.bmp") << 1;
    QTest::newRow("three screens or activities") << QStringLiteral("plain.bmp") << 3;
    // Every character that could end the string literal or the script.
    QTest::newRow("quotes, backslash, newline") << QStringLiteral("a\"b'c\\d\ne`${x}`.bmp") << 2;
    // U+2028 and U+2029 count as line ends in JavaScript. The Chinese characters check that the
    // name survives the way into a URL and back.
    QTest::newRow("line separators, Chinese") << QStringLiteral("壁纸\u2028\u2029.bmp") << 2;
}

void TstDesktopStandIns::kdeScriptSetsEveryDesktop()
{
    QFETCH(QString, name);
    QFETCH(int, desktops);

    StandIns plasma(m_bus.address());
    QVERIFY(plasma.add(KdeWallpaper::Service, QStringLiteral("/PlasmaShell"), std::make_unique<PlasmaShell>()));
    // Only the path matters here: no picture is saved, and the back end must not need one to build
    // its script.
    const QString file = m_home.path(name);
    QVERIFY(KdeWallpaper(*m_client).setWallpaper(file));

    const QList<Call> calls = recorder.take();
    // One call however many desktops there are: the loop over them is in the script.
    QCOMPARE(calls.size(), 1);
    QString error;
    const QList<PlasmaDesktop> result = RunPlasmaScript(calls[0].arguments.value(0), desktops, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error + QLatin1Char('\n') + calls[0].arguments.value(0)));
    QCOMPARE(result.size(), desktops);
    for (const PlasmaDesktop &d : result) {
        QCOMPARE(d.plugin, QStringLiteral("org.kde.image"));
        // Comparing the full list of keys also proves that nothing else was written, FillMode
        // included.
        QCOMPARE(d.config.keys(), QStringList{QStringLiteral("Wallpaper/org.kde.image/General/Image")});
        // Parsing the URL undoes the percent-encoding, so the result can be compared with the raw
        // name, quotes and line breaks included.
        const QUrl url(d.config.first().toString());
        QCOMPARE(url.scheme(), QStringLiteral("file"));
        QCOMPARE(url.toLocalFile(), file);
    }
}

void TstDesktopStandIns::kdeSamePathShowsNewPicture()
{
    StandIns plasma(m_bus.address());
    QVERIFY(plasma.add(KdeWallpaper::Service, QStringLiteral("/PlasmaShell"), std::make_unique<PlasmaShell>()));
    const auto wallpaper = fresh(std::make_unique<KdeWallpaper>(*m_client));
    QStringList shown;
    // The same path is used twice with another picture behind it; the path handed to Plasma must
    // differ each time.
    for (QRgb colour : {qRgb(255, 0, 0), qRgb(0, 0, 255)}) {
        const QString file = picture(QStringLiteral("Wallpaper.bmp"), colour);
        QVERIFY(wallpaper->setWallpaper(file));
        const QList<Call> calls = recorder.take();
        QCOMPARE(calls.size(), 1);
        QString error;
        const auto result = RunPlasmaScript(calls[0].arguments.value(0), 1, &error);
        QVERIFY2(result.size() == 1, qPrintable(error));
        shown << QUrl(result[0].config.first().toString()).toLocalFile();
        // Read after the call has returned, so the copy must still be there and must hold the new
        // picture.
        QCOMPARE(ReadAll(shown.last()), ReadAll(file));
    }
    QVERIFY(shown[0] != shown[1]);
}

// Without a position the script is the one Plasma always got: the picture only, the
// user's own FillMode stays.
void TstDesktopStandIns::kdePlainScriptUnchanged()
{
    // The whole text is compared, so any change to the plain script shows up here. The space in
    // the path comes out as "%20".
    QCOMPARE(KdeWallpaper::script(QStringLiteral("/p/a b.bmp")),
             QStringLiteral("var image = \"file:///p/a%20b.bmp\";\n"
                            "var all = desktops();\n"
                            "for (var i = 0; i < all.length; i++) {\n"
                            "    var d = all[i];\n"
                            "    d.wallpaperPlugin = \"org.kde.image\";\n"
                            "    d.currentConfigGroup = [\"Wallpaper\", \"org.kde.image\", \"General\"];\n"
                            "    d.writeConfig(\"Image\", image);\n"
                            "}\n"));
}

namespace {

// Shared by kdePlacesPicture and kdeEachScreen, so the script for the whole desktop and the one
// for single screens are held to the same numbers.
void addFillModeRows()
{
    QTest::addColumn<PicturePosition>("position");
    QTest::addColumn<int>("fillMode");
    QTest::newRow("fill: crop") << PicturePosition::Fill << 2;
    QTest::newRow("fit") << PicturePosition::Fit << 1;
    QTest::newRow("stretch") << PicturePosition::Stretch << 0;
    QTest::newRow("center: pad") << PicturePosition::Center << 6;
    QTest::newRow("tile") << PicturePosition::Tile << 3;
}

// Must match how writeConfig in RunPlasmaScript builds its keys: the group parts joined with
// slashes, then the key.
const QString ImageKey = QStringLiteral("Wallpaper/org.kde.image/General/Image");
const QString FillModeKey = QStringLiteral("Wallpaper/org.kde.image/General/FillMode");

} // namespace

void TstDesktopStandIns::kdePlacesPicture_data()
{
    addFillModeRows();
}

void TstDesktopStandIns::kdePlacesPicture()
{
    QFETCH(PicturePosition, position);
    QFETCH(int, fillMode);
    StandIns plasma(m_bus.address());
    QVERIFY(plasma.add(KdeWallpaper::Service, QStringLiteral("/PlasmaShell"), std::make_unique<PlasmaShell>()));
    KdeWallpaper kde(*m_client);
    QVERIFY(kde.placesPicture(position));
    QVERIFY(kde.setWallpaper(QStringLiteral("/p/a.bmp"), position));
    const QList<Call> calls = recorder.take();
    QCOMPARE(calls.size(), 1);
    QString error;
    // Unlike in kdeEachScreen, the desktop without a screen (-1) must get the picture and the fill
    // mode as well.
    const QList<PlasmaDesktop> result = RunPlasmaScript(calls[0].arguments.value(0), {0, 1, -1}, &error);
    QVERIFY2(result.size() == 3, qPrintable(error));
    for (const PlasmaDesktop &d : result) {
        QCOMPARE(d.config.value(ImageKey).toString(), QStringLiteral("file:///p/a.bmp"));
        QCOMPARE(d.config.value(FillModeKey).toInt(), fillMode);
    }
}

void TstDesktopStandIns::kdeEachScreen_data()
{
    addFillModeRows();
}

// Each screen's desktops (of every activity) get that screen's picture; a desktop on no
// screen, or on one not named, keeps what it had.
void TstDesktopStandIns::kdeEachScreen()
{
    QFETCH(PicturePosition, position);
    QFETCH(int, fillMode);
    StandIns plasma(m_bus.address());
    QVERIFY(plasma.add(KdeWallpaper::Service, QStringLiteral("/PlasmaShell"), std::make_unique<PlasmaShell>()));
    KdeWallpaper kde(*m_client);
    QVERIFY(kde.setsEachMonitor());
    const QList<Monitor> monitors = kde.monitors();
    QCOMPARE(monitors.size(), 2);
    // monitors() asks through evaluateScript too; dropping that call leaves exactly one to count
    // below.
    recorder.take();
    // The right monitor is given first, so pictures must be matched by monitor and not by their
    // place in the list. The quotes in its file name test the escaping in this script as well.
    QVERIFY(kde.setMonitorWallpapers({{monitors[1], QStringLiteral("/p/right \"'.bmp")},
                                      {monitors[0], QStringLiteral("/p/left.bmp")}},
                                     position));
    const QList<Call> calls = recorder.take();
    QCOMPARE(calls.size(), 1);
    QString error;
    // Screens 0, 1, -1, 1, 2 should give left, right, nothing, right, nothing: screen 1 appears
    // twice, as with two activities, and screen 2 was not named.
    const QList<PlasmaDesktop> result = RunPlasmaScript(calls[0].arguments.value(0), {0, 1, -1, 1, 2}, &error);
    QVERIFY2(result.size() == 5, qPrintable(error + calls[0].arguments.value(0)));
    const QStringList expected{QStringLiteral("/p/left.bmp"), QStringLiteral("/p/right \"'.bmp"), QString(),
                               QStringLiteral("/p/right \"'.bmp"), QString()};
    for (qsizetype i = 0; i < result.size(); ++i) {
        // An empty entry stands for a desktop that must be untouched: the plugin it started with
        // and no config written.
        if (expected[i].isEmpty()) {
            QCOMPARE(result[i].plugin, QStringLiteral("org.kde.color"));
            QVERIFY(result[i].config.isEmpty());
            continue;
        }
        QCOMPARE(QUrl(result[i].config.value(ImageKey).toString()).toLocalFile(), expected[i]);
        QCOMPARE(result[i].config.value(FillModeKey).toInt(), fillMode);
    }
}

// Plasma's screens by number, the primary (screen 0) marked.
void TstDesktopStandIns::kdeMonitors()
{
    StandIns plasma(m_bus.address());
    QVERIFY(plasma.add(KdeWallpaper::Service, QStringLiteral("/PlasmaShell"), std::make_unique<PlasmaShell>()));
    const QList<Monitor> monitors = KdeWallpaper(*m_client).monitors();
    recorder.take();
    // These are the rectangles PlasmaShell defines in its engine, with the screen number as the
    // monitor's name.
    QCOMPARE(monitors, (QList<Monitor>{{QStringLiteral("0"), QRect(0, 0, 1280, 800), true},
                                       {QStringLiteral("1"), QRect(1280, 100, 1024, 1280), false}}));
    // Output without a list means no monitors, not an error.
    QVERIFY(KdeWallpaper::monitorsFromOutput(QStringLiteral("not a list")).isEmpty());
    // Other output before the list is skipped, and the fractional width 640.4 comes out as 640.
    QCOMPARE(KdeWallpaper::monitorsFromOutput(QStringLiteral("hello\n[[0,0,0,640.4,480]]")),
             (QList<Monitor>{{QStringLiteral("0"), QRect(0, 0, 640, 480), true}}));
}

// Every monitor's picture gets a copy of its own, and every copy shown stays until the
// next change replaces them all.
void TstDesktopStandIns::freshCopiesForEveryMonitor()
{
    StandIns plasma(m_bus.address());
    QVERIFY(plasma.add(KdeWallpaper::Service, QStringLiteral("/PlasmaShell"), std::make_unique<PlasmaShell>()));
    // Must be the folder that fresh() uses.
    const QString folder = m_home.dataHome() + QStringLiteral("/copies");
    const auto wallpaper = fresh(std::make_unique<KdeWallpaper>(*m_client));
    const QList<Monitor> monitors = wallpaper->monitors();
    QCOMPARE(monitors.size(), 2);
    QStringList before;
    // In round 0 both pictures are black, so the two copies must have different paths even with
    // equal pixels. Round 1 uses (1, 0, 0) and (0, 1, 0) and must replace both copies.
    for (int round = 0; round < 2; ++round) {
        const QString left = picture(QStringLiteral("Wallpaper.bmp"), qRgb(round, 0, 0));
        const QString right = picture(QStringLiteral("Wallpaper2.bmp"), qRgb(0, round, 0));
        recorder.take();
        QVERIFY(wallpaper->setMonitorWallpapers({{monitors[0], left}, {monitors[1], right}}, PicturePosition::Fill));
        QString error;
        // value(0) gives an empty call if nothing was recorded; the empty script then yields no
        // desktops, and the next check fails cleanly instead of indexing past the end.
        const QList<PlasmaDesktop> result = RunPlasmaScript(recorder.take().value(0).arguments.value(0), {0, 1}, &error);
        QVERIFY2(result.size() == 2, qPrintable(error));
        const QStringList shown{QUrl(result[0].config.value(ImageKey).toString()).toLocalFile(),
                                QUrl(result[1].config.value(ImageKey).toString()).toLocalFile()};
        QCOMPARE(ReadAll(shown[0]), ReadAll(left));
        QCOMPARE(ReadAll(shown[1]), ReadAll(right));
        QVERIFY(shown[0] != shown[1]);
        // The folder listing is sorted by name, so the names shown are sorted too before the
        // comparison.
        QStringList names{QFileInfo(shown[0]).fileName(), QFileInfo(shown[1]).fileName()};
        names.sort();
        // Exactly the two copies on show: in round 1 this also proves that those of round 0 are
        // gone.
        QCOMPARE(QDir(folder).entryList(QDir::Files, QDir::Name), names);
        // A path from the round before must not come back, even though the source files have the
        // same names.
        for (const QString &old : before)
            QVERIFY(!shown.contains(old));
        before = shown;
    }
    // One picture over all of them: it alone stays.
    const QString spanned = picture(QStringLiteral("span.bmp"), qRgb(9, 9, 9));
    QVERIFY(wallpaper->setSpannedWallpaper(spanned));
    recorder.take();
    QCOMPARE(QDir(folder).entryList(QDir::Files).size(), 1);
}

// ---- Deepin -----------------------------------------------------------------------------------

void TstDesktopStandIns::deepinEveryMonitor_data()
{
    QTest::addColumn<bool>("v23");
    QTest::newRow("V20") << false;
    QTest::newRow("V23") << true;
}

void TstDesktopStandIns::deepinEveryMonitor()
{
    QFETCH(bool, v23);
    const DeepinWallpaper::Services &s = v23 ? DeepinWallpaper::V23 : DeepinWallpaper::V20;

    StandIns deepin(m_bus.address());
    // The appearance service uses one string as both its service name and its interface, hence the
    // repeated argument.
    QVERIFY(deepin.add(s.appearance, s.appearancePath, std::make_unique<DeepinAppearance>(s.appearance), s.appearance));
    auto display = deepinDisplay(v23);
    for (const QString &name : {QStringLiteral("HDMI-1"), QStringLiteral("eDP-1")}) {
        // D-Bus object paths allow no hyphen, so "HDMI-1" gets the path ".../Monitor_HDMI1". The
        // name is copied first because remove() changes the string in place.
        const QString path = s.displayPath + QStringLiteral("/Monitor_") + QString(name).remove(QLatin1Char('-'));
        display->monitors << QDBusObjectPath(path);
        QVERIFY(deepin.add(s.display, path, deepinMonitor(v23, name)));
    }
    // Added last because this gives the display away, and its list of monitors must be complete by
    // then.
    QVERIFY(deepin.add(s.display, s.displayPath, std::move(display)));
    QVERIFY(DeepinWallpaper::available(*m_client));

    const QString file = picture(QStringLiteral("deepin.bmp"), qRgb(0, 128, 0));
    QVERIFY(DeepinWallpaper(*m_client).setWallpaper(file));

    const QList<Call> calls = recorder.take();
    // One call for each monitor, in the order of the Monitors property, each with the monitor's
    // name and not its object path.
    QCOMPARE(calls.size(), 2);
    QCOMPARE(calls[0].service, s.appearance);
    QCOMPARE(calls[0].arguments, (QStringList{QStringLiteral("HDMI-1"), file}));
    QCOMPARE(calls[1].service, s.appearance);
    QCOMPARE(calls[1].arguments, (QStringList{QStringLiteral("eDP-1"), file}));
}

void TstDesktopStandIns::deepinSamePathShowsNewPicture()
{
    const DeepinWallpaper::Services &s = DeepinWallpaper::V23;
    StandIns deepin(m_bus.address());
    QVERIFY(deepin.add(s.appearance, s.appearancePath, std::make_unique<DeepinAppearance>(s.appearance), s.appearance));
    auto display = deepinDisplay(true);
    display->monitors << QDBusObjectPath(s.displayPath + QStringLiteral("/Monitor_1"));
    // The path is read from the display here, before the next line moves the display away.
    QVERIFY(deepin.add(s.display, display->monitors[0].path(), deepinMonitor(true, QStringLiteral("DP-1"))));
    QVERIFY(deepin.add(s.display, s.displayPath, std::move(display)));

    const auto wallpaper = fresh(std::make_unique<DeepinWallpaper>(*m_client));
    QStringList handed;
    for (QRgb colour : {qRgb(255, 0, 0), qRgb(0, 0, 255)}) {
        const QString file = picture(QStringLiteral("Wallpaper.bmp"), colour);
        QVERIFY(wallpaper->setWallpaper(file));
        const QList<Call> calls = recorder.take();
        QCOMPARE(calls.size(), 1);
        QCOMPARE(calls[0].content, ReadAll(file)); // what the daemon found at the path it was given
        handed << calls[0].arguments.value(1);
    }
    QVERIFY(handed[0] != handed[1]);
}

// ---- portal -----------------------------------------------------------------------------------

void TstDesktopStandIns::portalHandsTheFile()
{
    // The default Portal reports outcome 0 right after its reply, so both changes below count as
    // done.
    StandIns portal(m_bus.address());
    QVERIFY(portal.add(PortalWallpaper::Service, PortalWallpaper::Path, std::make_unique<Portal>()));
    const auto wallpaper = fresh(std::make_unique<PortalWallpaper>(*m_client));
    for (QRgb colour : {qRgb(255, 0, 0), qRgb(0, 0, 255)}) {
        const QString file = picture(QStringLiteral("Wallpaper.bmp"), colour);
        QVERIFY(wallpaper->setWallpaper(file));
        const QList<Call> calls = recorder.take();
        QCOMPARE(calls.size(), 1);
        // These are the bytes read from the descriptor, so the right file was passed and it was
        // open for reading.
        QCOMPARE(calls[0].content, ReadAll(file));
        QCOMPARE(calls[0].arguments, QStringList{QString()}); // no parent window
        QCOMPARE(calls[0].options.value(QStringLiteral("show-preview")), QVariant(false));
        QCOMPARE(calls[0].options.value(QStringLiteral("set-on")), QVariant(QStringLiteral("both")));
    }
}

// A change counts by the portal's outcome, not by its request handle: after a refusal the
// copy the desktop shows stays, and so does a copy the portal may still read once the user
// has answered its question.
void TstDesktopStandIns::portalOutcome_data()
{
    // "taken" is what setWallpaper must return; "oldKept" tells whether the first copy must still
    // be in the folder afterwards.
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<bool>("oldKept");

    QTest::newRow("done") << 0 << true << false;
    QTest::newRow("the user said no") << 1 << false << true;
    QTest::newRow("refused") << 2 << false << true;
    // Both: the desktop still shows the old one, and may show the new one once answered.
    QTest::newRow("a question still open") << int(Portal::NoAnswer) << true << true;
}

void TstDesktopStandIns::portalOutcome()
{
    QFETCH(int, answer);
    QFETCH(bool, taken);
    QFETCH(bool, oldKept);

    recorder.take(); // what an earlier row left when it failed
    const QString copies = m_home.dataHome() + QStringLiteral("/copies");
    // The copies are counted below, so those of earlier tests and rows must go first.
    QDir(copies).removeRecursively();
    const QString file = picture(QStringLiteral("Wallpaper.bmp"), qRgb(255, 0, 0));
    {
        // The first portal accepts the red picture, which makes its copy the one on show. The
        // block ends before the second portal starts, because both claim the same service name.
        StandIns portal(m_bus.address());
        QVERIFY(portal.add(PortalWallpaper::Service, PortalWallpaper::Path, std::make_unique<Portal>()));
        QVERIFY(fresh(std::make_unique<PortalWallpaper>(*m_client))->setWallpaper(file));
    }
    const QStringList shown = QDir(copies).entryList(QDir::Files);
    QCOMPARE(shown.size(), 1);
    // Kept in memory, as the file itself is overwritten with blue next.
    const QByteArray red = ReadAll(file);

    QVERIFY(SaveSolidPicture(file, qRgb(0, 0, 255)));
    StandIns portal(m_bus.address());
    QVERIFY(portal.add(PortalWallpaper::Service, PortalWallpaper::Path, std::make_unique<Portal>(answer)));
    // The 200 is how long the back end waits for the outcome. With NoAnswer the wait runs out and
    // the change still counts as taken. The wrapper is new, so it must learn of the red copy from
    // the folder.
    QCOMPARE(fresh(std::make_unique<PortalWallpaper>(*m_client, 200))->setWallpaper(file), taken);
    // One call to each of the two portals: a refusal is not tried again.
    QCOMPARE(recorder.take().size(), 2);

    QStringList contents;
    // Copies are compared by content, as their names are not known here. The old one is expected
    // first, so the names must sort in the order the copies were made: an open question gives red,
    // then blue, and a refusal gives red alone.
    for (const QString &name : QDir(copies).entryList(QDir::Files, QDir::Name))
        contents << QString::fromLatin1(ReadAll(copies + QLatin1Char('/') + name).toHex());
    QStringList expected;
    if (oldKept)
        expected << QString::fromLatin1(red.toHex());
    if (taken)
        expected << QString::fromLatin1(ReadAll(file).toHex());
    QCOMPARE(contents, expected);
}

// The portal's outcome after the wait (the user took time to answer): until then the copy the
// desktop shows and the new one both stay; then the one the answer leaves on screen stays.
void TstDesktopStandIns::portalLateAnswer_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("newShown");

    QTest::newRow("late yes") << 0 << true;
    QTest::newRow("late no from the user") << 1 << false;
    QTest::newRow("late refusal (the portal's own time-out)") << 2 << false;
}

void TstDesktopStandIns::portalLateAnswer()
{
    QFETCH(int, answer);
    QFETCH(bool, newShown);

    recorder.take();
    const QString copies = m_home.dataHome() + QStringLiteral("/copies");
    QDir(copies).removeRecursively();
    // Kept for the whole test, unlike in portalOutcome: the late answer has to reach the object
    // that made the change.
    const auto wallpaper = fresh(std::make_unique<PortalWallpaper>(*m_client, 200));
    const QString red = picture(QStringLiteral("late-red.bmp"), qRgb(255, 0, 0));
    const QString blue = picture(QStringLiteral("late-blue.bmp"), qRgb(0, 0, 255));
    // Reads the folder anew each time it is called, as the waiting comparison below needs.
    const auto shownCopies = [&copies] {
        QStringList contents;
        for (const QString &name : QDir(copies).entryList(QDir::Files, QDir::Name))
            contents << QString::fromLatin1(ReadAll(copies + QLatin1Char('/') + name).toHex());
        return contents;
    };
    const QString redBytes = QString::fromLatin1(ReadAll(red).toHex());
    const QString blueBytes = QString::fromLatin1(ReadAll(blue).toHex());
    {
        StandIns portal(m_bus.address());
        QVERIFY(portal.add(PortalWallpaper::Service, PortalWallpaper::Path, std::make_unique<Portal>()));
        QVERIFY(wallpaper->setWallpaper(red));
        QCOMPARE(shownCopies(), QStringList{redBytes});
    }

    StandIns portal(m_bus.address());
    // The answer comes after 800 ms, well past the back end's wait of 200, so setWallpaper has
    // returned before it arrives.
    QVERIFY(portal.add(PortalWallpaper::Service, PortalWallpaper::Path, std::make_unique<Portal>(answer, 800)));
    QVERIFY(wallpaper->setWallpaper(blue));
    // Has to run before the answer comes: neither copy may go while the outcome is open.
    QCOMPARE(shownCopies(), (QStringList{redBytes, blueBytes}));
    // The macro runs the event loop between its tries, which lets the late Response be handled in
    // this thread. Outcome 0 leaves blue, 1 and 2 leave red.
    QTRY_COMPARE_WITH_TIMEOUT(shownCopies(), QStringList{newShown ? blueBytes : redBytes}, 5000);
    QCOMPARE(recorder.take().size(), 2);
}

// Changes the portal never answers: the copy shown stays, with the last few asked for; the
// next change the portal takes leaves its copy alone.
void TstDesktopStandIns::portalUnansweredChanges()
{
    recorder.take();
    const QString copies = m_home.dataHome() + QStringLiteral("/copies");
    QDir(copies).removeRecursively();
    const auto wallpaper = fresh(std::make_unique<PortalWallpaper>(*m_client, 100));
    const QString file = picture(QStringLiteral("unanswered.bmp"), qRgb(1, 1, 1));
    {
        StandIns portal(m_bus.address());
        QVERIFY(portal.add(PortalWallpaper::Service, PortalWallpaper::Path, std::make_unique<Portal>()));
        QVERIFY(wallpaper->setWallpaper(file));
    }
    const QStringList first = QDir(copies).entryList(QDir::Files, QDir::Name);
    QCOMPARE(first.size(), 1);
    {
        StandIns portal(m_bus.address());
        QVERIFY(portal.add(PortalWallpaper::Service, PortalWallpaper::Path, std::make_unique<Portal>(Portal::NoAnswer)));
        for (int change = 0; change < 7; ++change)
            QVERIFY(wallpaper->setWallpaper(file));
    }
    // Handles whatever is already queued for this thread before the folder is counted.
    QCoreApplication::processEvents();
    const QStringList open = QDir(copies).entryList(QDir::Files, QDir::Name);
    // The copy on show and four of the seven that were asked for; the other three are gone, so
    // open questions cannot fill the folder.
    QCOMPARE(open.size(), 1 + 4);
    // The copy on show is the oldest and so sorts first; it must outlive all seven changes.
    QCOMPARE(open.first(), first.first());

    StandIns portal(m_bus.address());
    QVERIFY(portal.add(PortalWallpaper::Service, PortalWallpaper::Path, std::make_unique<Portal>()));
    QVERIFY(wallpaper->setWallpaper(file));
    const QStringList left = QDir(copies).entryList(QDir::Files, QDir::Name);
    QCOMPARE(left.size(), 1);
    // The single copy left is the new one, not one of those whose question was still open.
    QVERIFY(!open.contains(left.first()));
    // One accepted change, seven without an answer, and one more accepted: 1 + 7 + 1 = 9.
    QCOMPARE(recorder.take().size(), 9);
}

void TstDesktopStandIns::portalAvailable()
{
    // Asked three times over one connection with three different states of the bus, so the answer
    // must be looked up each time.
    QVERIFY(!PortalWallpaper::available(*m_client));
    {
        StandIns other(m_bus.address());
        // The service and its path exist but the wallpaper interface does not; a check for the
        // service name alone would wrongly say yes here.
        QVERIFY(other.add(PortalWallpaper::Service, PortalWallpaper::Path, std::make_unique<PortalWithoutWallpaper>()));
        QVERIFY(!PortalWallpaper::available(*m_client));
    }
    StandIns portal(m_bus.address());
    QVERIFY(portal.add(PortalWallpaper::Service, PortalWallpaper::Path, std::make_unique<Portal>()));
    QVERIFY(PortalWallpaper::available(*m_client));
}

// ---- Hyprland ---------------------------------------------------------------------------------

namespace {

// A hyprctl on PATH that logs its arguments (one call a line, arguments separated by a tab)
// and answers as hyprpaper would.
struct Hyprctl {
    explicit Hyprctl(const Home &home, const QString &answer = QStringLiteral("ok"))
        : bin(home.path(QStringLiteral("bin")))
        , log(home.path(QStringLiteral("hyprctl.log")))
        , scope(environment(home))
    {
        // The script is written after the environment has been set up, which is fine as nothing
        // looks for hyprctl before the constructor ends.
        QDir().mkpath(bin);
        QFile script(bin + QStringLiteral("/hyprctl"));
        script.open(QIODevice::WriteOnly);
        // %1 is the log and %2 the answer. The answer becomes a printf format inside single
        // quotes, so it must hold no single quote, percent sign or backslash. A tab goes before
        // each argument but the first: "hyprctl hyprpaper unload unused" logs one line with two
        // tabs.
        script.write(QStringLiteral("#!/bin/sh\n"
                                    "first=1\n"
                                    "for a in \"$@\"; do\n"
                                    "  if [ $first = 1 ]; then first=0; else printf '\\t' >> '%1'; fi\n"
                                    "  printf '%s' \"$a\" >> '%1'\n"
                                    "done\n"
                                    "printf '\\n' >> '%1'\n"
                                    "printf '%2\\n'\n")
                         .arg(log, answer)
                         .toUtf8());
        // Without the execute bit the search along PATH would pass over the script.
        script.setPermissions(script.permissions() | QFile::ExeOwner);
    }
    // Called while the members are still being set up: it uses bin, which is ready by then, but
    // must not touch scope. The folder comes first on PATH, ahead of any installed hyprctl.
    QProcessEnvironment environment(const Home &home) const
    {
        QProcessEnvironment env = home.environment();
        env.insert(QStringLiteral("PATH"), bin + QStringLiteral(":/usr/bin:/bin"));
        env.insert(QStringLiteral("HYPRLAND_INSTANCE_SIGNATURE"), QStringLiteral("test_1_2"));
        return env;
    }
    // Like Recorder::take, returns only the calls since the last time, because it deletes the log.
    // The last line end leaves an empty piece, which is skipped; a call without arguments would be
    // skipped as well.
    QList<QStringList> calls() const
    {
        QList<QStringList> out;
        for (const QByteArray &line : ReadAll(log).split('\n'))
            if (!line.isEmpty())
                out << QString::fromUtf8(line).split(QLatin1Char('\t'));
        QFile::remove(log);
        return out;
    }

    // Must stay above scope: members are set up in this order, and the environment is built from
    // bin.
    QString bin, log;
    EnvironmentScope scope;
};

} // namespace

void TstDesktopStandIns::hyprlandTellsHyprpaperAndKeepsConfig()
{
    const Hyprctl hyprctl(m_home);
    const QString config = m_home.configHome() + QStringLiteral("/hypr/hyprpaper.conf");
    QDir().mkpath(m_home.configHome() + QStringLiteral("/hypr"));
    QFile old(config);
    QVERIFY(old.open(QIODevice::WriteOnly));
    // Two lines to keep and two to replace, one of them for a single monitor.
    old.write("ipc = on\npreload = /old.png\nsplash = false\nwallpaper = DP-1,/old.png\n");
    old.close();

    QVERIFY(HyprlandWallpaper::available());
    const auto wallpaper = fresh(std::make_unique<HyprlandWallpaper>());
    QStringList handed;
    for (QRgb colour : {qRgb(255, 0, 0), qRgb(0, 0, 255)}) {
        const QString file = picture(QStringLiteral("Wallpaper.bmp"), colour);
        QVERIFY(wallpaper->setWallpaper(file));
        const QList<QStringList> calls = hyprctl.calls();
        // The order counts: the picture is preloaded, then shown, and only then is what is no
        // longer used unloaded. Nothing before the comma in the second call means every monitor.
        QCOMPARE(calls.size(), 3);
        const QString copy = calls[0].value(2);
        QCOMPARE(calls[0], (QStringList{QStringLiteral("hyprpaper"), QStringLiteral("preload"), copy}));
        QCOMPARE(calls[1], (QStringList{QStringLiteral("hyprpaper"), QStringLiteral("wallpaper"), QLatin1Char(',') + copy}));
        QCOMPARE(calls[2], (QStringList{QStringLiteral("hyprpaper"), QStringLiteral("unload"), QStringLiteral("unused")}));
        QCOMPARE(ReadAll(copy), ReadAll(file));
        // The old preload line and the DP-1 line are gone, the other settings keep their order,
        // and the new lines come last. In the second round the lines of the first must be
        // replaced, not added to.
        QCOMPARE(QString::fromUtf8(ReadAll(config)),
                 QStringLiteral("ipc = on\nsplash = false\npreload = %1\nwallpaper = ,%1\n").arg(copy));
        handed << copy;
    }
    QVERIFY(handed[0] != handed[1]);
}

// hyprpaper said no (ipc off, a broken picture): no success, and the config keeps what
// hyprpaper really shows.
void TstDesktopStandIns::hyprlandRefusal()
{
    const Hyprctl hyprctl(m_home, QStringLiteral("wallpaper failed (not preloaded)"));
    const QString config = m_home.configHome() + QStringLiteral("/hypr/hyprpaper.conf");
    // An earlier test leaves a config here, which would spoil the check that none is written.
    QFile::remove(config);
    const QString file = picture(QStringLiteral("refused.bmp"), qRgb(1, 1, 1));
    QVERIFY(!HyprlandWallpaper().setWallpaper(file));
    // Only the first call went out: after a refused preload there is nothing to show or unload.
    QCOMPARE(hyprctl.calls().size(), 1);
    QVERIFY(!QFile::exists(config));
}

// The user's hyprpaper.conf that we may not read is not an empty one: the picture is shown,
// the file stays exactly as it was.
void TstDesktopStandIns::hyprlandLeavesAnUnreadableConfig()
{
    const Hyprctl hyprctl(m_home);
    const QString config = m_home.configHome() + QStringLiteral("/hypr/hyprpaper.conf");
    QDir().mkpath(m_home.configHome() + QStringLiteral("/hypr"));
    const QByteArray mine("# mine\nipc = on\npreload = /old.png\nwallpaper = ,/old.png\n");
    {
        QFile f(config);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(mine);
    }
    QVERIFY2(makeUnreadable(config), "the config stays readable");
    const QString file = picture(QStringLiteral("unreadable.bmp"), qRgb(2, 2, 2));
    {
        const permissionBitsHold hold;
        QVERIFY(HyprlandWallpaper().setWallpaper(file));
    }
    // All three calls are still sent, so not being able to read the config does not stop the
    // picture from being shown.
    QCOMPARE(hyprctl.calls().size(), 3);
    // Made readable again for the comparison below and for the tests that use this path later.
    QFile::setPermissions(config, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QCOMPARE(ReadAll(config), mine);
    // Nothing else in the folder, so no temporary file was left beside the config either.
    QCOMPARE(QDir(m_home.configHome() + QStringLiteral("/hypr")).entryList(QDir::Files),
             QStringList{QStringLiteral("hyprpaper.conf")});
}

// hyprpaper.conf as a link (to a dotfiles folder): updated through it and kept a link; a link
// to nothing is the user's too and stays as it is. What a crash left beside it goes.
void TstDesktopStandIns::hyprlandConfigThroughLink_data()
{
    QTest::addColumn<bool>("targetThere");
    QTest::newRow("to a file") << true;
    QTest::newRow("dangling") << false;
}

void TstDesktopStandIns::hyprlandConfigThroughLink()
{
    QFETCH(bool, targetThere);
    const Hyprctl hyprctl(m_home);
    // A folder of its own, passed to the constructor below, keeps the link away from the config
    // the other tests use.
    const QString folder = m_home.path(QStringLiteral("linked-hypr"));
    QDir(folder).removeRecursively();
    QVERIFY(QDir().mkpath(folder + QStringLiteral("/dotfiles")));
    const QString target = folder + QStringLiteral("/dotfiles/hyprpaper.conf");
    const QString config = folder + QStringLiteral("/hyprpaper.conf");
    const QByteArray mine("ipc = on\n");
    if (targetThere) {
        QFile f(target);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(mine);
    }
    // A relative target is resolved from the folder that holds the link. Making the link works
    // even when the target does not exist, which is what the dangling row needs.
    QVERIFY(QFile::link(QStringLiteral("dotfiles/hyprpaper.conf"), config));
    const QString stale = config + QStringLiteral(".tmp-Ab12Cd");
    // Opening for writing creates the file; the temporary object closes it at the end of the
    // statement.
    QVERIFY(QFile(stale).open(QIODevice::WriteOnly));

    const QString file = picture(QStringLiteral("linked.bmp"), qRgb(3, 3, 3));
    QVERIFY(HyprlandWallpaper(config).setWallpaper(file));
    QCOMPARE(hyprctl.calls().size(), 3);
    QCOMPARE(QFileInfo(config).symLinkTarget(), target);
    // In the dangling row the target must not appear: writing through the link would have created
    // it.
    QCOMPARE(QFileInfo::exists(target), targetThere);
    // The user's only line is neither a preload nor a wallpaper line, so the result is that line
    // followed by what an empty config would get.
    if (targetThere)
        QCOMPARE(ReadAll(target), mine + HyprlandWallpaper::updatedConfig({}, {file}, {QLatin1Char(',') + file}));
    // Expected in both rows, so the leftover goes even when the config itself is not written.
    QVERIFY(!QFileInfo::exists(stale));
}

void TstDesktopStandIns::hyprlandConfigLines_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");

    QTest::newRow("empty") << QByteArray() << QByteArray("preload = /p.bmp\nwallpaper = ,/p.bmp\n");
    // Keys are recognised after leading spaces or tabs and without spaces around the equals sign.
    QTest::newRow("indented keys, no spaces") << QByteArray("  preload=/a\n\twallpaper=,/a\n# note\n")
                                              << QByteArray("# note\npreload = /p.bmp\nwallpaper = ,/p.bmp\n");
    // The whole key must match: one that merely begins with "preload" or "wallpaper" is the
    // user's.
    QTest::newRow("similar keys stay") << QByteArray("preloader = x\nwallpapers = y\n")
                                       << QByteArray("preloader = x\nwallpapers = y\npreload = /p.bmp\nwallpaper = ,/p.bmp\n");
    // Only the preload line goes; the blank lines on either side of it both stay, as do those at
    // the end.
    QTest::newRow("blank lines and comments stay")
        << QByteArray("# top\n\npreload = /a\n\n# end\n\n\n")
        << QByteArray("# top\n\n\n# end\n\n\npreload = /p.bmp\nwallpaper = ,/p.bmp\n");
    // A line end is added first, or the result would read "ipc = offpreload = /p.bmp".
    QTest::newRow("last line without its line end")
        << QByteArray("ipc = off") << QByteArray("ipc = off\npreload = /p.bmp\nwallpaper = ,/p.bmp\n");
}

void TstDesktopStandIns::hyprlandConfigLines()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    QCOMPARE(HyprlandWallpaper::updatedConfig(before, QStringLiteral("/p.bmp")), after);
}

void TstDesktopStandIns::hyprlandEachMonitor_data()
{
    QTest::addColumn<PicturePosition>("position");
    // The prefix put before the path in the wallpaper value; filling needs none.
    QTest::addColumn<QString>("mode");
    QTest::newRow("fill: cover") << PicturePosition::Fill << "";
    QTest::newRow("fit: contain") << PicturePosition::Fit << "contain:";
    QTest::newRow("tile") << PicturePosition::Tile << "tile:";
}

// Each monitor's value names it and its own picture; the config keeps them all. The same
// position for the whole desktop has the empty monitor name.
void TstDesktopStandIns::hyprlandEachMonitor()
{
    QFETCH(PicturePosition, position);
    QFETCH(QString, mode);
    const Hyprctl hyprctl(m_home);
    const QString config = m_home.configHome() + QStringLiteral("/hypr/hyprpaper.conf");
    // The whole file is compared below, so it must hold nothing from earlier tests.
    QFile::remove(config);
    HyprlandWallpaper hyprland;
    QVERIFY(hyprland.setsEachMonitor());
    QVERIFY(hyprland.placesPicture(position));
    const Monitor left{QStringLiteral("DP-1"), QRect(0, 0, 1920, 1080), false};
    const Monitor right{QStringLiteral("HDMI-A-1"), QRect(1920, 0, 1280, 1024), false};
    QVERIFY(hyprland.setMonitorWallpapers({{left, QStringLiteral("/p/l.bmp")}, {right, QStringLiteral("/p/r.bmp")}}, position));
    const auto call = [](const char *a, const QString &b) { return QStringList{QStringLiteral("hyprpaper"), QString::fromLatin1(a), b}; };
    // Every picture is preloaded before any is shown, and one unload ends the change. With Fit the
    // left monitor's value is "DP-1,contain:/p/l.bmp".
    QCOMPARE(hyprctl.calls(), (QList<QStringList>{call("preload", "/p/l.bmp"), call("preload", "/p/r.bmp"),
                                                 call("wallpaper", "DP-1," + mode + "/p/l.bmp"),
                                                 call("wallpaper", "HDMI-A-1," + mode + "/p/r.bmp"),
                                                 call("unload", "unused")}));
    QCOMPARE(QString::fromUtf8(ReadAll(config)),
             QStringLiteral("preload = /p/l.bmp\npreload = /p/r.bmp\nwallpaper = DP-1,%1/p/l.bmp\n"
                            "wallpaper = HDMI-A-1,%1/p/r.bmp\n").arg(mode));

    QVERIFY(hyprland.setWallpaper(QStringLiteral("/p/all.bmp"), position));
    // Call 1 is the one after the preload. With Tile its value is ",tile:/p/all.bmp".
    QCOMPARE(hyprctl.calls().value(1), call("wallpaper", "," + mode + "/p/all.bmp"));
    // The comma separates the monitor from its picture, so the name "a,b" cannot be written as a
    // value. The change must be refused as a whole, before hyprctl is run at all.
    QVERIFY(!hyprland.setMonitorWallpapers({{Monitor{QStringLiteral("a,b"), QRect(0, 0, 1, 1), false}, QStringLiteral("/p/x.bmp")}},
                                           position));
    QVERIFY(hyprctl.calls().isEmpty());
}

// hyprctl's own list: the mode's pixels, a quarter turn, the place times the scale.
void TstDesktopStandIns::hyprlandMonitors()
{
    const Hyprctl hyprctl(m_home, QStringLiteral(
        "[{\"id\":0,\"name\":\"eDP-1\",\"width\":2880,\"height\":1800,\"x\":0,\"y\":0,\"scale\":2.0,\"transform\":0,\"disabled\":false},"
        "{\"id\":1,\"name\":\"DP-2\",\"width\":1920,\"height\":1080,\"x\":1440,\"y\":0,\"scale\":1.0,\"transform\":1,\"disabled\":false},"
        "{\"id\":2,\"name\":\"DP-3\",\"width\":1920,\"height\":1080,\"x\":0,\"y\":0,\"scale\":1.0,\"transform\":0,\"disabled\":true}]"));
    // eDP-1 keeps its 2880 x 1800 pixels despite the scale of 2. DP-2 is turned, so 1920 x 1080
    // becomes 1080 x 1920, and its x of 1440 times 1.0 stays 1440. DP-3 is disabled and left out.
    QCOMPARE(HyprlandWallpaper().monitors(),
             (QList<Monitor>{{QStringLiteral("eDP-1"), QRect(0, 0, 2880, 1800), false},
                             {QStringLiteral("DP-2"), QRect(1440, 0, 1080, 1920), false}}));
    QCOMPARE(hyprctl.calls(), (QList<QStringList>{{QStringLiteral("monitors"), QStringLiteral("-j")}}));
}

// Makes a QCoreApplication, which the D-Bus signals and event loops above need, but no GUI
// application, so the tests run without a display.
QTEST_GUILESS_MAIN(TstDesktopStandIns)
#include "tst_desktopstandins.moc"
