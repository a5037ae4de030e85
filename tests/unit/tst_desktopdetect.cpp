// SPDX-License-Identifier: GPL-3.0-or-later
// Picking the back end from the session's environment, our fresh copies of the picture,
// and back ends that fail without a word.

#include "platform/linux/wallpaper/DesktopDetect.h"
#include "platform/linux/wallpaper/DesktopFactory.h"
#include "platform/linux/wallpaper/FreshPathWallpaper.h"
#include "platform/linux/wallpaper/WallpaperFiles.h"

#include "tests/support/DesktopTestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QtTest>

namespace {

// Stands in for a desktop: records what it was handed and what that file held then.
class FakeDesktop final : public DesktopWallpaper {
public:
    // Returns whatever accept holds at the time of the call, so a test can let one change through
    // and have the next one refused. The call is recorded either way.
    bool setWallpaper(const QString &file) override
    {
        files << file;
        // Read during the call, since a copy handed over now may be deleted or replaced before the
        // test looks at it. contents[i] belongs to files[i].
        contents << ReadAll(file);
        return accept;
    }
    QString name() const override { return QStringLiteral("fake"); }

    // Set to false between two calls to play a desktop that stops taking pictures.
    bool accept = true;
    QStringList files;
    QList<QByteArray> contents;
};

// Builds an environment from "NAME=value" strings. Only the first '=' separates: "DISPLAY=:0"
// gives the name DISPLAY and the value ":0", and any further '=' stays in the value.
Environment EnvironmentOf(const QStringList &assignments)
{
    Environment env;
    for (const QString &a : assignments)
        env.insert(a.section(QLatin1Char('='), 0, 0), a.section(QLatin1Char('='), 1));
    return env;
}

// These must be spelled as desktopKindName() spells them, because the probe in detect() looks up
// that name here. "none" is left out: it is the result when no back end is found, not a service to
// find.
const QStringList AllKinds{QStringLiteral("gnome"), QStringLiteral("kde"), QStringLiteral("xfce"),
                           QStringLiteral("mate"), QStringLiteral("cinnamon"), QStringLiteral("lxqt"),
                           QStringLiteral("lxde"), QStringLiteral("deepin"), QStringLiteral("sway"),
                           QStringLiteral("hyprland"), QStringLiteral("x11"), QStringLiteral("portal")};

// Every back end's service is there except the named ones. A name that is not in AllKinds removes
// nothing, so a misspelt one would leave the row testing a full session.
QStringList AllBut(std::initializer_list<const char *> missing)
{
    QStringList kinds = AllKinds;
    for (const char *m : missing)
        kinds.removeAll(QLatin1String(m));
    return kinds;
}

} // namespace

// The class has no data members, so the slots depend on nothing an earlier one left behind; each
// slot with a _data partner runs once for every row of it.
class TstDesktopDetect : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void detect_data();
    void detect();

    void freshCopyShowsNewPictureUnderSamePath();
    void refusedCopyIsDropped();
    void unreadableSourceIsHandedAsItIs();
    void keptIsTheLastAccepted();

    void failsQuietly_data();
    void failsQuietly();
};

void TstDesktopDetect::detect_data()
{
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<QStringList>("present"); // the back ends whose service the probe finds
    QTest::addColumn<QString>("expected");

    // With every service present, a row using this list tests the ranking alone: the expected back
    // end wins by its place in the order, not because the others are missing.
    const QStringList all = AllKinds;
    const QString x11 = QStringLiteral("DISPLAY=:0");
    const QString wayland = QStringLiteral("WAYLAND_DISPLAY=wayland-0");

    // Every desktop of the list, the way its session sets the environment.
    QTest::newRow("GNOME") << QStringList{x11, "XDG_CURRENT_DESKTOP=GNOME"} << all << "gnome";
    QTest::newRow("Ubuntu's GNOME") << QStringList{wayland, "XDG_CURRENT_DESKTOP=ubuntu:GNOME"} << all << "gnome";
    QTest::newRow("GNOME Classic") << QStringList{x11, "XDG_CURRENT_DESKTOP=GNOME-Classic:GNOME"} << all << "gnome";
    QTest::newRow("Unity") << QStringList{x11, "XDG_CURRENT_DESKTOP=Unity:Unity7:ubuntu"} << all << "gnome";
    QTest::newRow("Budgie") << QStringList{x11, "XDG_CURRENT_DESKTOP=Budgie:GNOME"} << all << "gnome";
    QTest::newRow("Pantheon") << QStringList{x11, "XDG_CURRENT_DESKTOP=Pantheon"} << all << "gnome";
    QTest::newRow("Plasma 5 on X11") << QStringList{x11, "XDG_CURRENT_DESKTOP=KDE", "KDE_SESSION_VERSION=5"} << all << "kde";
    QTest::newRow("Plasma 6 on Wayland") << QStringList{wayland, "XDG_CURRENT_DESKTOP=KDE", "KDE_SESSION_VERSION=6"} << all << "kde";
    QTest::newRow("XFCE") << QStringList{x11, "XDG_CURRENT_DESKTOP=XFCE"} << all << "xfce";
    QTest::newRow("MATE") << QStringList{x11, "XDG_CURRENT_DESKTOP=MATE"} << all << "mate";
    QTest::newRow("UKUI 3") << QStringList{x11, "XDG_CURRENT_DESKTOP=UKUI"} << all << "mate";
    QTest::newRow("Cinnamon") << QStringList{x11, "XDG_CURRENT_DESKTOP=X-Cinnamon"} << all << "cinnamon";
    QTest::newRow("LXQt") << QStringList{x11, "XDG_CURRENT_DESKTOP=LXQt"} << all << "lxqt";
    QTest::newRow("LXDE") << QStringList{x11, "XDG_CURRENT_DESKTOP=LXDE"} << all << "lxde";
    QTest::newRow("Deepin V20") << QStringList{x11, "XDG_CURRENT_DESKTOP=Deepin"} << all << "deepin";
    QTest::newRow("Deepin V23") << QStringList{x11, "XDG_CURRENT_DESKTOP=DDE"} << all << "deepin";
    QTest::newRow("sway") << QStringList{wayland, "XDG_CURRENT_DESKTOP=sway", "SWAYSOCK=/run/user/1000/sway-ipc.sock"} << all << "sway";
    // No desktop name is set here, so SWAYSOCK alone has to lead to sway.
    QTest::newRow("wlroots compositor with sway's IPC") << QStringList{wayland, "SWAYSOCK=/run/user/1000/ipc.sock"} << all << "sway";
    QTest::newRow("Hyprland") << QStringList{wayland, "XDG_CURRENT_DESKTOP=Hyprland", "HYPRLAND_INSTANCE_SIGNATURE=abc_1_2"} << all << "hyprland";
    QTest::newRow("other X11 session (openbox)") << QStringList{x11, "DESKTOP_SESSION=openbox"} << all << "x11";
    QTest::newRow("X11 with an unknown desktop name") << QStringList{x11, "XDG_CURRENT_DESKTOP=i3"} << all << "x11";
    QTest::newRow("unknown Wayland session") << QStringList{wayland, "XDG_CURRENT_DESKTOP=niri"} << all << "portal";
    // DISPLAY is set and the probe would find x11, yet the session type decides: a Wayland session
    // goes to the portal even when an X display is offered beside it.
    QTest::newRow("Wayland session type with an X display") << QStringList{x11, "XDG_SESSION_TYPE=wayland"} << all << "portal";
    QTest::newRow("nothing at all") << QStringList{} << QStringList{} << "none";

    // Names in other places and cases.
    QTest::newRow("name in lower case") << QStringList{x11, "XDG_CURRENT_DESKTOP=kde"} << all << "kde";
    QTest::newRow("only DESKTOP_SESSION") << QStringList{x11, "DESKTOP_SESSION=xfce"} << all << "xfce";
    // Only the last part of the path counts: "/usr/share/xsessions/plasma" is taken as "plasma",
    // which means kde.
    QTest::newRow("DESKTOP_SESSION as a path") << QStringList{x11, "DESKTOP_SESSION=/usr/share/xsessions/plasma"} << all << "kde";
    QTest::newRow("only XDG_SESSION_DESKTOP") << QStringList{x11, "XDG_SESSION_DESKTOP=cinnamon"} << all << "cinnamon";
    QTest::newRow("only KDE_FULL_SESSION") << QStringList{x11, "KDE_FULL_SESSION=true"} << all << "kde";
    QTest::newRow("only MATE_DESKTOP_SESSION_ID") << QStringList{x11, "MATE_DESKTOP_SESSION_ID=this-is-deprecated"} << all << "mate";
    // "foo" is passed over, then LXQt is taken because it stands before KDE in the list.
    QTest::newRow("first known name wins") << QStringList{x11, "XDG_CURRENT_DESKTOP=foo:LXQt:KDE"} << all << "lxqt";
    // The socket outranks the desktop name, which may have been inherited from the session sway
    // was started in.
    QTest::newRow("sway started inside GNOME") << QStringList{wayland, "XDG_CURRENT_DESKTOP=GNOME", "SWAYSOCK=/run/user/1000/s.sock"} << all << "sway";

    // A desktop whose service is not there gives way to the next that is.
    QTest::newRow("plasmashell not running, X11") << QStringList{x11, "XDG_CURRENT_DESKTOP=KDE"} << AllBut({"kde"}) << "x11";
    QTest::newRow("plasmashell not running, Wayland") << QStringList{wayland, "XDG_CURRENT_DESKTOP=KDE"} << AllBut({"kde"}) << "portal";
    QTest::newRow("GNOME schema missing") << QStringList{x11, "XDG_CURRENT_DESKTOP=GNOME"} << AllBut({"gnome"}) << "x11";
    // Budgie leads to gnome, which is missing. The next name, XFCE, is tried before the general
    // x11 fallback, although x11 is present too.
    QTest::newRow("second name's service there") << QStringList{x11, "XDG_CURRENT_DESKTOP=Budgie:XFCE"} << AllBut({"gnome"}) << "xfce";
    // The reverse of the nested sway row above: the socket variable is still set but the probe
    // finds nobody there, so the desktop name counts again.
    QTest::newRow("stale SWAYSOCK") << QStringList{wayland, "XDG_CURRENT_DESKTOP=GNOME", "SWAYSOCK=/gone"} << AllBut({"sway"}) << "gnome";
    // The portal is also the last resort of an X11 session, after the root window.
    QTest::newRow("X server gone") << QStringList{x11} << AllBut({"x11"}) << "portal";
    QTest::newRow("no portal on Wayland") << QStringList{wayland} << AllBut({"portal"}) << "none";
    // x11 is in the present list and DISPLAY is set, but WAYLAND_DISPLAY makes this a Wayland
    // session, so the root window is no candidate and nothing is left.
    QTest::newRow("X11 root only where the session is X11") << QStringList{wayland, x11} << AllBut({"portal"}) << "none";
}

void TstDesktopDetect::detect()
{
    QFETCH(QStringList, environment);
    QFETCH(QStringList, present);
    QFETCH(QString, expected);

    // The names in the order they were probed. For "second name's service there" the list has to
    // end with "xfce": x11 ranks lower and must not be asked about.
    QStringList asked;
    // The environment and the probe are both passed in, so the result does not depend on the
    // desktop the test happens to run under.
    const DesktopKind kind = detectDesktop(EnvironmentOf(environment), [&](DesktopKind k) {
        asked << desktopKindName(k);
        return present.contains(desktopKindName(k));
    });
    // Names are compared instead of enum values so that a failing row prints which back end was
    // picked.
    QCOMPARE(desktopKindName(kind), expected);
    // The probe is not asked about back ends after the one chosen.
    if (kind != DesktopKind::None)
        QCOMPARE(asked.last(), expected);
}

// The engine hands "Wallpaper.bmp" for every JPEG; the desktop must see a new path each time,
// holding the new picture.
void TstDesktopDetect::freshCopyShowsNewPictureUnderSamePath()
{
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("Wallpaper.bmp"));
    auto desktop = std::make_unique<FakeDesktop>();
    // Taken before the move: moving the unique_ptr hands over ownership but leaves the object at
    // its address, so the reference is good for as long as the wallpaper object keeps it.
    FakeDesktop &seen = *desktop;
    // The test does not create this folder; making it is left to the code that writes the first
    // copy.
    const QString folder = dir.filePath(QStringLiteral("copies"));
    FreshPathWallpaper wallpaper(std::move(desktop), WallpaperFiles(folder));

    QVERIFY(SaveSolidPicture(source, qRgb(255, 0, 0)));
    // Has to be read before the same path is overwritten with the blue picture below.
    const QByteArray red = ReadAll(source);
    QVERIFY(wallpaper.setWallpaper(source));
    QVERIFY(SaveSolidPicture(source, qRgb(0, 0, 255)));
    const QByteArray blue = ReadAll(source);
    QVERIFY(wallpaper.setWallpaper(source));

    QCOMPARE(seen.files.size(), 2);
    QVERIFY(seen.files[0] != seen.files[1]);
    QVERIFY(seen.files[1] != source);
    // Equal bytes show that the copy is the file itself, not the picture encoded anew.
    QCOMPARE(seen.contents[0], red);
    QCOMPARE(seen.contents[1], blue);
    QVERIFY(seen.files[1].endsWith(QLatin1String(".bmp")));
    QCOMPARE(QFileInfo(seen.files[1]).absolutePath(), QFileInfo(folder).absoluteFilePath());
    // Only the copy on screen stays.
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{QFileInfo(seen.files[1]).fileName()});
}

void TstDesktopDetect::refusedCopyIsDropped()
{
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("a.jpg"));
    QVERIFY(SaveSolidPicture(source, qRgb(0, 255, 0)));
    auto desktop = std::make_unique<FakeDesktop>();
    FakeDesktop &seen = *desktop;
    const QString folder = dir.filePath(QStringLiteral("copies"));
    FreshPathWallpaper wallpaper(std::move(desktop), WallpaperFiles(folder));

    QVERIFY(wallpaper.setWallpaper(source));
    // Remembered now, because the refused call below appends its own path and would become the
    // last entry.
    const QString shown = seen.files.last();
    seen.accept = false;
    QVERIFY(!wallpaper.setWallpaper(source));
    // The accepted copy has to survive the refusal, since the desktop is still showing it; only
    // the new, refused one goes.
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{QFileInfo(shown).fileName()});
    QCOMPARE(wallpaper.files().kept(), shown);
}

// No copy can be made (the source vanished between the engine's check and now): the desktop
// still gets asked, with the original path.
void TstDesktopDetect::unreadableSourceIsHandedAsItIs()
{
    QTemporaryDir dir;
    auto desktop = std::make_unique<FakeDesktop>();
    FakeDesktop &seen = *desktop;
    FreshPathWallpaper wallpaper(std::move(desktop), WallpaperFiles(dir.filePath(QStringLiteral("copies"))));
    const QString missing = dir.filePath(QStringLiteral("gone.bmp"));
    // The result is not checked, as it is only the fake's answer. The comparison below also proves
    // that the desktop was asked exactly once.
    wallpaper.setWallpaper(missing);
    QCOMPARE(seen.files, QStringList{missing});
}

void TstDesktopDetect::keptIsTheLastAccepted()
{
    QTemporaryDir dir;
    WallpaperFiles files(dir.filePath(QStringLiteral("copies")));
    QVERIFY(files.kept().isEmpty());
    const QString source = dir.filePath(QStringLiteral("p.png"));
    QVERIFY(SaveSolidPicture(source, qRgb(1, 2, 3)));
    QStringList made;
    // Three copies of one unchanged source with no commit between them: each call must still give
    // a new path.
    for (int i = 0; i < 3; ++i)
        made << files.prepare(source);
    // removeDuplicates() returns how many entries it took out, so 0 means that all three paths
    // differ.
    QCOMPARE(made.removeDuplicates(), 0);
    QVERIFY(made.last().endsWith(QLatin1String(".png")));
    // Committing the middle copy shows that both neighbours are cleared away, the one made before
    // it and the one made after it.
    files.commit(made[1]);
    QCOMPARE(files.kept(), made[1]);
    QVERIFY(!QFile::exists(made[0]));
    QVERIFY(!QFile::exists(made[2]));
}

// Every back end with its service missing: no wallpaper, no exception, nothing printed.
void TstDesktopDetect::failsQuietly_data()
{
    QTest::addColumn<int>("kind");
    for (DesktopKind k : {DesktopKind::Gnome, DesktopKind::Kde, DesktopKind::Xfce, DesktopKind::Mate,
                           DesktopKind::Cinnamon, DesktopKind::Lxqt, DesktopKind::Lxde, DesktopKind::Deepin,
                           DesktopKind::Sway, DesktopKind::Hyprland, DesktopKind::Portal, DesktopKind::None})
        QTest::newRow(qPrintable(desktopKindName(k))) << int(k);
}

namespace {
// A Qt message handler is a plain function and cannot capture a local list, so the messages are
// collected here. The list outlives a row and has to be cleared before each one.
QStringList Printed;
// Sees what goes through Qt's own logging; text written straight to the error output does not pass
// here.
void Capture(QtMsgType, const QMessageLogContext &, const QString &message)
{
    Printed << message;
}
} // namespace

void TstDesktopDetect::failsQuietly()
{
    QFETCH(int, kind);
    Home home;
    QProcessEnvironment env = home.environment();
    // No bus, no display, no desktop programs, no schemas.
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=") + home.path(QStringLiteral("nobus")));
    env.insert(QStringLiteral("PATH"), home.path(QStringLiteral("bin")));
    // GLib looks for compiled schemas in this directory and below the XDG_DATA_DIRS entries, so
    // both variables have to point away from the system's.
    env.insert(QStringLiteral("GSETTINGS_SCHEMA_DIR"), home.path(QStringLiteral("noschemas")));
    env.insert(QStringLiteral("XDG_DATA_DIRS"), home.path(QStringLiteral("nodata")));
    env.insert(QStringLiteral("SWAYSOCK"), home.path(QStringLiteral("nosock")));
    env.remove(QStringLiteral("DISPLAY"));
    // Must come before the back end is created, so that it is both built and used in this bare
    // environment.
    const EnvironmentScope scope(env);

    const QString picture = home.path(QStringLiteral("p.bmp"));
    // A real picture, so that a failure comes from the missing service and not from an unreadable
    // file.
    QVERIFY(SaveSolidPicture(picture, qRgb(9, 9, 9)));

    Printed.clear();
    // Installed only after the setup, so that messages from preparing the home and the picture are
    // not counted against the back end.
    const QtMessageHandler previous = qInstallMessageHandler(Capture);
    // Starts as true, so the check below passes only if setWallpaper() really returned false.
    bool result = true;
    {
        // Lives in its own block so that its destructor runs while messages are still captured.
        // DesktopKind::None has to yield an object as well, since the pointer is used unchecked.
        const auto wallpaper = createDesktopWallpaper(DesktopKind(kind));
        result = wallpaper->setWallpaper(picture);
    }
    // Put back before the checks: a failing QVERIFY returns at once and would leave Capture
    // swallowing the messages of later rows.
    qInstallMessageHandler(previous);
    QVERIFY(!result);
    QVERIFY2(Printed.isEmpty(), qPrintable(Printed.join(QLatin1Char('\n'))));
}

// Runs on a QCoreApplication, so the test needs no display of its own.
QTEST_GUILESS_MAIN(TstDesktopDetect)
#include "tst_desktopdetect.moc"
