// Desktops Debian 12 cannot run here (KDE Plasma, Deepin, Hyprland) and the desktop portal:
// small stand-ins on a private session bus (or on PATH, for hyprctl) record what the back
// end sends, and each test checks exactly that.

#include "wallpaper/FreshPathWallpaper.h"
#include "wallpaper/command/HyprlandWallpaper.h"
#include "wallpaper/dbus/DeepinWallpaper.h"
#include "wallpaper/dbus/KdeWallpaper.h"
#include "wallpaper/dbus/PortalWallpaper.h"

#include "FilePermissions.h"
#include "tst_desktopsupport.h"

#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QDBusUnixFileDescriptor>
#include <QJSEngine>
#include <QMutex>
#include <QThread>
#include <QtTest>

#include <unistd.h>

namespace {

// What the stand-ins were asked, shared with the thread that serves the bus.
struct TCall {
    QString service;
    QString member;
    QStringList arguments;
    QByteArray content; // the file the portal was handed, read when it was called
    QVariantMap options;
};

class TRecorder {
public:
    void add(const TCall &call)
    {
        QMutexLocker lock(&FMutex);
        FCalls << call;
    }
    // Hands over the calls and leaves the list empty, so a test sees only what came since the last
    // take. The counts the tests compare depend on that: a test that left calls behind would spoil
    // the next one's. The result is built before the lock is released.
    QList<TCall> take()
    {
        QMutexLocker lock(&FMutex);
        return std::exchange(FCalls, {});
    }

private:
    QMutex FMutex;
    QList<TCall> FCalls;
};

TRecorder Recorder;

class TPlasmaShell : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.PlasmaShell")
public Q_SLOTS:
    // QtDBus sends the reply after the slot returns, so once a blocking caller has its answer the
    // call is already recorded and the test can take it without waiting.
    void evaluateScript(const QString &script) { Recorder.add({QStringLiteral("plasma"), QStringLiteral("evaluateScript"), {script}, {}, {}}); }
};

class TDeepinAppearance : public QObject {
    Q_OBJECT
public:
    explicit TDeepinAppearance(QString service) : FService(std::move(service)) {}
public Q_SLOTS:
    void SetMonitorBackground(const QString &monitor, const QString &file)
    {
        // The file is read during the call, so the record holds what was at that path at that
        // moment, whatever replaces it later.
        Recorder.add({FService, QStringLiteral("SetMonitorBackground"), {monitor, file}, ReadAll(file), {}});
    }

private:
    QString FService;
};

class TDeepinDisplay : public QObject {
    Q_OBJECT
    Q_PROPERTY(QList<QDBusObjectPath> Monitors READ Monitors)
public:
    // Fill this before the object goes to TStandIns::add. From then on the other thread reads it,
    // with no lock. The order of the list is also the order in which the tests expect the monitors
    // to be set.
    QList<QDBusObjectPath> monitors;
    QList<QDBusObjectPath> Monitors() const { return monitors; }
};

class TDeepinMonitor : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Name READ Name)
public:
    explicit TDeepinMonitor(QString name) : FName(std::move(name)) {}
    QString Name() const { return FName; }

private:
    QString FName;
};

// Properties answer only under the interface the class declares: one class per generation.
class TDeepinDisplayV20 : public TDeepinDisplay {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.deepin.daemon.Display")
};
class TDeepinDisplayV23 : public TDeepinDisplay {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.deepin.dde.Display1")
};
class TDeepinMonitorV20 : public TDeepinMonitor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.deepin.daemon.Display.Monitor")
public:
    using TDeepinMonitor::TDeepinMonitor;
};
class TDeepinMonitorV23 : public TDeepinMonitor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.deepin.dde.Display1.Monitor")
public:
    using TDeepinMonitor::TDeepinMonitor;
};

// Returns the display type rather than QObject because the tests still have to fill its monitor
// list. A monitor gets its name at construction, so DeepinMonitor can return a plain QObject.
std::unique_ptr<TDeepinDisplay> DeepinDisplay(bool v23)
{
    if (v23)
        return std::make_unique<TDeepinDisplayV23>();
    return std::make_unique<TDeepinDisplayV20>();
}

std::unique_ptr<QObject> DeepinMonitor(bool v23, const QString &name)
{
    if (v23)
        return std::make_unique<TDeepinMonitorV23>(name);
    return std::make_unique<TDeepinMonitorV20>(name);
}

class TPortal : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Wallpaper")
    Q_PROPERTY(uint version READ version)
public:
    uint version() const { return 1; }
public Q_SLOTS:
    QDBusObjectPath SetWallpaperFile(const QString &parent, const QDBusUnixFileDescriptor &fd, const QVariantMap &options)
    {
        // The content has to be read inside the slot, as the descriptor is closed with the
        // message. A passed descriptor shares its file position with the sender's, so reading
        // starts with a seek to 0.
        QByteArray content;
        char buffer[4096];
        ::lseek(fd.fileDescriptor(), 0, SEEK_SET);
        // Reads until end of file or an error: a file of 10000 bytes arrives as 4096, 4096 and
        // 1808.
        for (ssize_t n; (n = ::read(fd.fileDescriptor(), buffer, sizeof buffer)) > 0;)
            content.append(buffer, n);
        Recorder.add({QStringLiteral("portal"), QStringLiteral("SetWallpaperFile"), {parent}, content, options});
        // A fixed request path is the whole answer: no request object is registered under it and
        // no Response signal follows.
        return QDBusObjectPath(QStringLiteral("/org/freedesktop/portal/desktop/request/1_1/t"));
    }
};

// A portal that knows other interfaces only.
class TPortalWithoutWallpaper : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
};

// The stand-in services: their own connection, their objects served by their own thread,
// so the back end's blocking calls from the test thread get answered.
class TStandIns {
public:
    // Connecting under a name already in use would return the existing connection, so the counter
    // gives each instance its own: standins-1, standins-2 and so on. FName must stay declared
    // before FBus, whose initialiser reads it.
    explicit TStandIns(const QString &address)
        : FName(QStringLiteral("standins-%1").arg(++Count))
        , FBus(QDBusConnection::connectToBus(address, FName))
    {
        FThread.start();
    }
    // The order matters. Names and paths go first so that no new call is routed to the objects,
    // then the thread is stopped and waited for, and only then are the objects deleted, since
    // deleting them under a running event loop in another thread is not allowed. Dropping the
    // names also lets the next test claim the same services.
    ~TStandIns()
    {
        for (const QString &service : FServices)
            FBus.unregisterService(service);
        for (const QString &path : FPaths)
            FBus.unregisterObject(path);
        FThread.quit();
        FThread.wait();
        FObjects.clear();
        QDBusConnection::disconnectFromBus(FName);
    }

    // Takes ownership of the object and exports it at the path, true if all of it worked. With an
    // empty interface the one declared in the object's class is used, otherwise the given one.
    // Must be called from the thread the object lives in, and the object must have no parent, or
    // it cannot be moved.
    bool add(const QString &service, const QString &path, std::unique_ptr<QObject> object, const QString &interface = {})
    {
        object->moveToThread(&FThread);
        const auto options = QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties;
        const bool ok = interface.isEmpty() ? FBus.registerObject(path, object.get(), options)
                                            : FBus.registerObject(path, interface, object.get(), options);
        FPaths << path;
        FObjects.push_back(std::move(object));
        // Several objects can share a service, as Deepin's display and its monitors do, so the
        // name is claimed with the first of them only. The object is registered before the name,
        // so whoever sees the name finds something behind it.
        if (!FServices.contains(service)) {
            FServices << service;
            return ok && FBus.registerService(service);
        }
        return ok;
    }

private:
    static inline int Count = 0;
    QString FName;
    QDBusConnection FBus;
    QThread FThread;
    QStringList FServices, FPaths;
    std::vector<std::unique_ptr<QObject>> FObjects;
};

// Runs a Plasma script against pretend desktops and returns what each ended up with.
struct TPlasmaDesktop {
    QString plugin;
    QStringList group;
    // Keyed by group path and key: with the group set to Wallpaper, org.kde.image, General,
    // writing Image is stored as "Wallpaper/org.kde.image/General/Image".
    QVariantMap config;
};

// Supplies the one Plasma function the scripts need, desktops(), and runs the script in a plain
// JavaScript engine. An exception gives an empty list and sets the error; on success the error is
// left untouched, so pass in an empty string. A script that never calls desktops() also gives an
// empty list, without an error, which is why callers check the size.
QList<TPlasmaDesktop> RunPlasmaScript(const QString &script, int desktops, QString *error)
{
    QJSEngine engine;
    // Each pretend desktop starts with the plain colour plugin and no group, so a test that finds
    // org.kde.image knows that the script set it. Every call of desktops() makes new objects, and
    // only those of the last call are looked at afterwards.
    engine.evaluate(QStringLiteral(
        "var made = [];\n"
        "function desktops() {\n"
        "  var all = [];\n"
        "  for (var i = 0; i < %1; i++) {\n"
        "    var d = { wallpaperPlugin: 'org.kde.color', currentConfigGroup: [], config: {} };\n"
        "    d.writeConfig = function (key, value) { this.config[this.currentConfigGroup.join('/') + '/' + key] = value; };\n"
        "    all.push(d);\n"
        "  }\n"
        "  made = all;\n"
        "  return all;\n"
        "}\n").arg(desktops));
    const QJSValue result = engine.evaluate(script);
    if (result.isError()) {
        *error = result.toString();
        return {};
    }
    QList<TPlasmaDesktop> out;
    // Found on the global object because the prelude declares it with var; a let would not show up
    // there.
    const QJSValue made = engine.globalObject().property(QStringLiteral("made"));
    for (int i = 0; i < made.property(QStringLiteral("length")).toInt(); ++i) {
        const QJSValue d = made.property(quint32(i));
        out << TPlasmaDesktop{d.property(QStringLiteral("wallpaperPlugin")).toString(),
                              d.property(QStringLiteral("currentConfigGroup")).toVariant().toStringList(),
                              d.property(QStringLiteral("config")).toVariant().toMap()};
    }
    return out;
}

} // namespace

class TstDesktopStandIns : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void kdeScriptSetsEveryDesktop_data();
    void kdeScriptSetsEveryDesktop();
    void kdeSamePathShowsNewPicture();

    void deepinEveryMonitor_data();
    void deepinEveryMonitor();
    void deepinSamePathShowsNewPicture();

    void portalHandsTheFile();
    void portalAvailable();

    void hyprlandTellsHyprpaperAndKeepsConfig();
    void hyprlandRefusal();
    void hyprlandLeavesAnUnreadableConfig();
    void hyprlandConfigLines_data();
    void hyprlandConfigLines();

private:
    // A back end over a fresh copy folder in our home, the way the program builds it.
    std::unique_ptr<TDesktopWallpaper> Fresh(std::unique_ptr<TDesktopWallpaper> desktop)
    {
        // The copy folder is the same for every test that uses this helper, so copies from an
        // earlier test may still lie there.
        return std::make_unique<TFreshPathWallpaper>(std::move(desktop),
                                                     TWallpaperFiles(FHome.dataHome() + QStringLiteral("/copies")));
    }
    QString Picture(const QString &name, QRgb colour)
    {
        const QString path = FHome.path(name);
        // A picture that could not be saved gives an empty path instead of stopping the test here,
        // as QVERIFY cannot be used in a function that returns a value.
        return SaveSolidPicture(path, colour) ? path : QString();
    }

    // Members are destroyed in reverse order: the client connection goes first, then the bus, and
    // last the home the bus was started with.
    THome FHome;
    TSessionBus FBus;
    std::unique_ptr<QDBusConnection> FClient;
};

void TstDesktopStandIns::initTestCase()
{
    QString error;
    QVERIFY2(FBus.start(FHome.environment(), {}, &error), qPrintable(error));
    FClient = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(FBus.address(), QStringLiteral("client")));
    QVERIFY(FClient->isConnected());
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
    // U+2028 and U+2029 counted as line ends inside JavaScript string literals before ES2019, so
    // left unescaped they could break the script just as a newline does.
    QTest::newRow("line separators, Chinese") << QStringLiteral("壁纸\u2028\u2029.bmp") << 2;
}

void TstDesktopStandIns::kdeScriptSetsEveryDesktop()
{
    QFETCH(QString, name);
    QFETCH(int, desktops);

    TStandIns plasma(FBus.address());
    QVERIFY(plasma.add(TKdeWallpaper::Service, QStringLiteral("/PlasmaShell"), std::make_unique<TPlasmaShell>()));
    // No picture is written here: the back end is used without the copying wrapper, and only the
    // script it builds is under test.
    const QString file = FHome.path(name);
    QVERIFY(TKdeWallpaper(*FClient).SetWallpaper(file));

    const QList<TCall> calls = Recorder.take();
    QCOMPARE(calls.size(), 1);
    QString error;
    // value(0) gives an empty string when the argument is missing; the empty script then makes no
    // desktops and the size check fails, rather than an index assertion ending the program.
    const QList<TPlasmaDesktop> result = RunPlasmaScript(calls[0].arguments.value(0), desktops, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error + QLatin1Char('\n') + calls[0].arguments.value(0)));
    QCOMPARE(result.size(), desktops);
    for (const TPlasmaDesktop &d : result) {
        QCOMPARE(d.plugin, QStringLiteral("org.kde.image"));
        // Comparing the whole key list also catches a script that writes a setting besides the
        // picture.
        QCOMPARE(d.config.keys(), QStringList{QStringLiteral("Wallpaper/org.kde.image/General/Image")});
        // Parsing the address back must give the exact path, quotes, newline and all, so this
        // covers the URL encoding as well as the script's own escaping.
        const QUrl url(d.config.first().toString());
        QCOMPARE(url.scheme(), QStringLiteral("file"));
        QCOMPARE(url.toLocalFile(), file);
    }
}

void TstDesktopStandIns::kdeSamePathShowsNewPicture()
{
    TStandIns plasma(FBus.address());
    QVERIFY(plasma.add(TKdeWallpaper::Service, QStringLiteral("/PlasmaShell"), std::make_unique<TPlasmaShell>()));
    const auto wallpaper = Fresh(std::make_unique<TKdeWallpaper>(*FClient));
    QStringList shown;
    for (QRgb colour : {qRgb(255, 0, 0), qRgb(0, 0, 255)}) {
        const QString file = Picture(QStringLiteral("Wallpaper.bmp"), colour);
        QVERIFY(wallpaper->SetWallpaper(file));
        const QList<TCall> calls = Recorder.take();
        QCOMPARE(calls.size(), 1);
        QString error;
        const auto result = RunPlasmaScript(calls[0].arguments.value(0), 1, &error);
        QVERIFY2(result.size() == 1, qPrintable(error));
        shown << QUrl(result[0].config.first().toString()).toLocalFile();
        // Checked within the round, while this copy is the current one; nothing here relies on the
        // first copy outliving the second change.
        QCOMPARE(ReadAll(shown.last()), ReadAll(file));
    }
    // The caller gave the same path twice, yet the desktop must be told two different ones.
    QVERIFY(shown[0] != shown[1]);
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
    const TDeepinWallpaper::TServices &s = v23 ? TDeepinWallpaper::V23 : TDeepinWallpaper::V20;

    TStandIns deepin(FBus.address());
    QVERIFY(deepin.add(s.appearance, s.appearancePath, std::make_unique<TDeepinAppearance>(s.appearance), s.appearance));
    auto display = DeepinDisplay(v23);
    for (const QString &name : {QStringLiteral("HDMI-1"), QStringLiteral("eDP-1")}) {
        // D-Bus object paths allow only letters, digits and underscores, so HDMI-1 becomes
        // Monitor_HDMI1. The name is copied because remove() changes the string it is called on.
        // Path and name differ, so the calls checked below show that the name is what gets sent.
        const QString path = s.displayPath + QStringLiteral("/Monitor_") + QString(name).remove(QLatin1Char('-'));
        display->monitors << QDBusObjectPath(path);
        QVERIFY(deepin.add(s.display, path, DeepinMonitor(v23, name)));
    }
    // The display goes last: add takes it over, and its monitor list has to be complete by then.
    QVERIFY(deepin.add(s.display, s.displayPath, std::move(display)));
    QVERIFY(TDeepinWallpaper::Available(*FClient));

    const QString file = Picture(QStringLiteral("deepin.bmp"), qRgb(0, 128, 0));
    QVERIFY(TDeepinWallpaper(*FClient).SetWallpaper(file));

    const QList<TCall> calls = Recorder.take();
    // Exactly one call for each monitor, in the order in which the display lists them.
    QCOMPARE(calls.size(), 2);
    QCOMPARE(calls[0].service, s.appearance);
    QCOMPARE(calls[0].arguments, (QStringList{QStringLiteral("HDMI-1"), file}));
    QCOMPARE(calls[1].service, s.appearance);
    QCOMPARE(calls[1].arguments, (QStringList{QStringLiteral("eDP-1"), file}));
}

void TstDesktopStandIns::deepinSamePathShowsNewPicture()
{
    const TDeepinWallpaper::TServices &s = TDeepinWallpaper::V23;
    TStandIns deepin(FBus.address());
    QVERIFY(deepin.add(s.appearance, s.appearancePath, std::make_unique<TDeepinAppearance>(s.appearance), s.appearance));
    auto display = DeepinDisplay(true);
    display->monitors << QDBusObjectPath(s.displayPath + QStringLiteral("/Monitor_1"));
    // The path is read from the display before it is moved away in the next step.
    QVERIFY(deepin.add(s.display, display->monitors[0].path(), DeepinMonitor(true, QStringLiteral("DP-1"))));
    QVERIFY(deepin.add(s.display, s.displayPath, std::move(display)));

    const auto wallpaper = Fresh(std::make_unique<TDeepinWallpaper>(*FClient));
    QStringList handed;
    for (QRgb colour : {qRgb(255, 0, 0), qRgb(0, 0, 255)}) {
        const QString file = Picture(QStringLiteral("Wallpaper.bmp"), colour);
        QVERIFY(wallpaper->SetWallpaper(file));
        const QList<TCall> calls = Recorder.take();
        QCOMPARE(calls.size(), 1);
        QCOMPARE(calls[0].content, ReadAll(file)); // what the daemon found at the path it was given
        handed << calls[0].arguments.value(1);
    }
    QVERIFY(handed[0] != handed[1]);
}

// ---- portal -----------------------------------------------------------------------------------

void TstDesktopStandIns::portalHandsTheFile()
{
    TStandIns portal(FBus.address());
    QVERIFY(portal.add(TPortalWallpaper::Service, TPortalWallpaper::Path, std::make_unique<TPortal>()));
    const auto wallpaper = Fresh(std::make_unique<TPortalWallpaper>(*FClient));
    for (QRgb colour : {qRgb(255, 0, 0), qRgb(0, 0, 255)}) {
        const QString file = Picture(QStringLiteral("Wallpaper.bmp"), colour);
        QVERIFY(wallpaper->SetWallpaper(file));
        const QList<TCall> calls = Recorder.take();
        QCOMPARE(calls.size(), 1);
        QCOMPARE(calls[0].content, ReadAll(file));
        // Null and empty QStrings compare equal, so this matches the empty string that arrives
        // over the bus.
        QCOMPARE(calls[0].arguments, QStringList{QString()}); // no parent window
        QCOMPARE(calls[0].options.value(QStringLiteral("show-preview")), QVariant(false));
        QCOMPARE(calls[0].options.value(QStringLiteral("set-on")), QVariant(QStringLiteral("both")));
    }
}

void TstDesktopStandIns::portalAvailable()
{
    QVERIFY(!TPortalWallpaper::Available(*FClient));
    {
        TStandIns other(FBus.address());
        QVERIFY(other.add(TPortalWallpaper::Service, TPortalWallpaper::Path, std::make_unique<TPortalWithoutWallpaper>()));
        QVERIFY(!TPortalWallpaper::Available(*FClient));
    }
    TStandIns portal(FBus.address());
    QVERIFY(portal.add(TPortalWallpaper::Service, TPortalWallpaper::Path, std::make_unique<TPortal>()));
    QVERIFY(TPortalWallpaper::Available(*FClient));
}

// ---- Hyprland ---------------------------------------------------------------------------------

namespace {

// A hyprctl on PATH that logs its arguments (one call a line, arguments separated by a tab)
// and answers as hyprpaper would.
struct THyprctl {
    // The members must stay in this order: Environment() reads bin while scope is being
    // initialised. The script file is closed when the constructor ends, which matters because
    // Linux refuses to run a file still open for writing.
    explicit THyprctl(const THome &home, const QString &answer = QStringLiteral("ok"))
        : bin(home.path(QStringLiteral("bin")))
        , log(home.path(QStringLiteral("hyprctl.log")))
        , scope(Environment(home))
    {
        QDir().mkpath(bin);
        QFile script(bin + QStringLiteral("/hyprctl"));
        script.open(QIODevice::WriteOnly);
        // The answer ends up inside single quotes as printf's format, so it must contain no quote,
        // percent sign or backslash. The script exits with 0 whatever it prints, so a refusal
        // shows only in its text.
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
        script.setPermissions(script.permissions() | QFile::ExeOwner);
    }
    QProcessEnvironment Environment(const THome &home) const
    {
        QProcessEnvironment env = home.environment();
        // Our folder comes first, so this hyprctl is found before an installed one.
        env.insert(QStringLiteral("PATH"), bin + QStringLiteral(":/usr/bin:/bin"));
        // Hyprland sets this variable for the programs in its session.
        env.insert(QStringLiteral("HYPRLAND_INSTANCE_SIGNATURE"), QStringLiteral("test_1_2"));
        return env;
    }
    // Returns the calls since the last time and deletes the log, although it is const. A line
    // "hyprpaper, tab, preload, tab, /p.bmp" becomes a list of three. Empty lines are skipped, as
    // splitting leaves one after the final newline.
    QList<QStringList> calls() const
    {
        QList<QStringList> out;
        for (const QByteArray &line : ReadAll(log).split('\n'))
            if (!line.isEmpty())
                out << QString::fromUtf8(line).split(QLatin1Char('\t'));
        QFile::remove(log);
        return out;
    }

    QString bin, log;
    TEnvironmentScope scope;
};

} // namespace

void TstDesktopStandIns::hyprlandTellsHyprpaperAndKeepsConfig()
{
    const THyprctl hyprctl(FHome);
    const QString config = FHome.configHome() + QStringLiteral("/hypr/hyprpaper.conf");
    QDir().mkpath(FHome.configHome() + QStringLiteral("/hypr"));
    QFile old(config);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("ipc = on\npreload = /old.png\nsplash = false\nwallpaper = DP-1,/old.png\n");
    old.close();

    QVERIFY(THyprlandWallpaper::Available());
    const auto wallpaper = Fresh(std::make_unique<THyprlandWallpaper>());
    QStringList handed;
    for (QRgb colour : {qRgb(255, 0, 0), qRgb(0, 0, 255)}) {
        const QString file = Picture(QStringLiteral("Wallpaper.bmp"), colour);
        QVERIFY(wallpaper->SetWallpaper(file));
        const QList<QStringList> calls = hyprctl.calls();
        QCOMPARE(calls.size(), 3);
        // The copy's path is not known beforehand, so it is taken from the first call, and the
        // later calls and the config must then agree with it.
        const QString copy = calls[0].value(2);
        QCOMPARE(calls[0], (QStringList{QStringLiteral("hyprpaper"), QStringLiteral("preload"), copy}));
        // Nothing before the comma means every monitor.
        QCOMPARE(calls[1], (QStringList{QStringLiteral("hyprpaper"), QStringLiteral("wallpaper"), QLatin1Char(',') + copy}));
        // Unloading has to come last: before the wallpaper call the new picture is not in use yet
        // and would be dropped with the old ones.
        QCOMPARE(calls[2], (QStringList{QStringLiteral("hyprpaper"), QStringLiteral("unload"), QStringLiteral("unused")}));
        QCOMPARE(ReadAll(copy), ReadAll(file));
        // Other settings keep their order, the old preload and wallpaper lines are gone and the
        // new pair stands at the end. The second round starts from the first one's result, so this
        // also shows that the pairs do not pile up.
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
    const THyprctl hyprctl(FHome, QStringLiteral("wallpaper failed (not preloaded)"));
    const QString config = FHome.configHome() + QStringLiteral("/hypr/hyprpaper.conf");
    // An earlier test may have left a config; with it gone, the last check proves that a refused
    // picture writes none.
    QFile::remove(config);
    const QString file = Picture(QStringLiteral("refused.bmp"), qRgb(1, 1, 1));
    QVERIFY(!THyprlandWallpaper().SetWallpaper(file));
    // The first refusal ends the sequence: no further command is sent.
    QCOMPARE(hyprctl.calls().size(), 1);
    QVERIFY(!QFile::exists(config));
}

// The user's hyprpaper.conf that we may not read is not an empty one: the picture is shown,
// the file stays exactly as it was.
void TstDesktopStandIns::hyprlandLeavesAnUnreadableConfig()
{
    const THyprctl hyprctl(FHome);
    const QString config = FHome.configHome() + QStringLiteral("/hypr/hyprpaper.conf");
    QDir().mkpath(FHome.configHome() + QStringLiteral("/hypr"));
    const QByteArray mine("# mine\nipc = on\npreload = /old.png\nwallpaper = ,/old.png\n");
    {
        QFile f(config);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(mine);
    }
    QVERIFY2(MakeUnreadable(config), "the config stays readable");
    const QString file = Picture(QStringLiteral("unreadable.bmp"), qRgb(2, 2, 2));
    {
        const TPermissionBitsHold hold;
        QVERIFY(THyprlandWallpaper().SetWallpaper(file));
    }
    QCOMPARE(hyprctl.calls().size(), 3);
    // Made readable again only after the change, so that the content can be compared.
    QFile::setPermissions(config, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QCOMPARE(ReadAll(config), mine);
    // No temporary or backup file may be left beside the config either.
    QCOMPARE(QDir(FHome.configHome() + QStringLiteral("/hypr")).entryList(QDir::Files),
             QStringList{QStringLiteral("hyprpaper.conf")});
}

void TstDesktopStandIns::hyprlandConfigLines_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");

    QTest::newRow("empty") << QByteArray() << QByteArray("preload = /p.bmp\nwallpaper = ,/p.bmp\n");
    // Keys are recognised after leading spaces or tabs and without spaces around the equals sign.
    QTest::newRow("indented keys, no spaces") << QByteArray("  preload=/a\n\twallpaper=,/a\n# note\n")
                                              << QByteArray("# note\npreload = /p.bmp\nwallpaper = ,/p.bmp\n");
    // The whole key has to match: preloader merely begins with preload.
    QTest::newRow("similar keys stay") << QByteArray("preloader = x\nwallpapers = y\n")
                                       << QByteArray("preloader = x\nwallpapers = y\npreload = /p.bmp\nwallpaper = ,/p.bmp\n");
    // Only the preload line itself is taken out, so the blank lines before and after it now stand
    // together.
    QTest::newRow("blank lines and comments stay")
        << QByteArray("# top\n\npreload = /a\n\n# end\n\n\n")
        << QByteArray("# top\n\n\n# end\n\n\npreload = /p.bmp\nwallpaper = ,/p.bmp\n");
    // The missing line end is added first, or the result would read "ipc = offpreload = /p.bmp".
    QTest::newRow("last line without its line end")
        << QByteArray("ipc = off") << QByteArray("ipc = off\npreload = /p.bmp\nwallpaper = ,/p.bmp\n");
}

void TstDesktopStandIns::hyprlandConfigLines()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    QCOMPARE(THyprlandWallpaper::UpdatedConfig(before, QStringLiteral("/p.bmp")), after);
}

QTEST_GUILESS_MAIN(TstDesktopStandIns)
#include "tst_desktopstandins.moc"
