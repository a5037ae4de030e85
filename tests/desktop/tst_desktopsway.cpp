// SPDX-License-Identifier: GPL-3.0-or-later
// sway against the real compositor: headless sway runs as an ordinary user (created for
// the test when it runs as root, as CI does), the picture is read back from the screen with
// grim, and a new sway that includes our file shows the kept picture at its start.

#include "platform/linux/wallpaper/FreshPathWallpaper.h"
#include "platform/linux/wallpaper/command/SwayWallpaper.h"

#include "tests/support/TestSupport.h"
#include "tests/support/DesktopTestSupport.h"

#include <QDir>
#include <QtTest>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Starts one headless sway for the tests to share, sets pictures through the wallpaper classes,
// and judges them by the pixels of a screenshot, by the text of the include file, or by both.
// initTestCase prepares the user, the runtime folder and m_wallpaper; StartSway waits for the
// compositor's sockets, and Socket and Grab then reach it through m_runtime. Qt Test runs the
// slots in the order they are declared, so a test begins with whatever picture and include file
// the one before it left behind. cleanupTestCase stops sway and takes away the user if this run
// made it.
const QRgb Red = qRgb(255, 0, 0), Blue = qRgb(0, 0, 255);
// A fixed name, so a user left over from an earlier run is found by getpwnam and used again.
const QString TestUser = QStringLiteral("lumiva-sway-test");
// Two small outputs side by side: grim reads them back quickly.
const QByteArray Outputs = "output * bg #000000 solid_color\n"
                           "output HEADLESS-1 mode 320x240 position 0 0\n"
                           "output HEADLESS-2 mode 320x240 position 320 0\n";

// True only when the program started, ended within 20 seconds, did not crash and returned 0.
// Standard error is merged into the output, so a failure message from useradd reaches the test
// log. The output is filled in on failure too.
bool Run(const QString &program, const QStringList &arguments, QString *output = nullptr)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, arguments);
    const bool ok = p.waitForFinished(20000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    if (output)
        *output = QString::fromLocal8Bit(p.readAll());
    return ok;
}

} // namespace

class TstDesktopSway : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void showsPictureAndKeepsIt();
    void samePathShowsNewPicture();
    void awkwardNamesReachSwayUnharmed();
    void refusesUnsafePath_data();
    void refusesUnsafePath();
    void monitorsAreTheOutputs();
    void eachOutputItsPicture_data();
    void eachOutputItsPicture();
    void monitorsFromOutputs();
    // The place in this list matters: this test ends the first sway and starts another, whose IPC
    // socket has a different name. m_wallpaper was built with the first socket's path, so the
    // tests declared after this one make their own SwayWallpaper from a fresh Socket(). A new test
    // that uses m_wallpaper belongs above this line.
    void keptPictureAtNextLogin();
    void failedIncludeWriteKeepsTheOldFile();
    void includeThroughLink_data();
    void includeThroughLink();

private:
    // On failure the reason goes to *error, which must not be null.
    bool StartSway(const QString &config, QString *error);
    void StopSway();
    QString Socket() const;
    QRgb Centre();
    QImage Grab();

    // Declared first and so destroyed last: m_sway and m_wallpaper are gone before the home whose
    // paths they were given.
    Home m_home;
    // Set only after useradd succeeded here, so that cleanup never deletes a user who was there
    // before the run.
    bool m_createdUser = false;
    uid_t m_uid = 0;
    gid_t m_gid = 0;
    // Holds sway's IPC and Wayland sockets. Socket, Grab and StopSway find the compositor through
    // this folder alone.
    QString m_runtime;
    Child m_sway;
    std::unique_ptr<DesktopWallpaper> m_wallpaper;
    QString m_include;
};

void TstDesktopSway::initTestCase()
{
    // sway runs as an ordinary user: one made for the test when we are root.
    if (geteuid() == 0) {
        if (!getpwnam(TestUser.toLatin1().constData())) {
            QString output;
            QVERIFY2(Run(QStringLiteral("useradd"), {QStringLiteral("--system"), QStringLiteral("--no-create-home"),
                                                      QStringLiteral("--shell"), QStringLiteral("/usr/sbin/nologin"), TestUser},
                         &output),
                     qPrintable(output));
            m_createdUser = true;
        }
        const passwd *user = getpwnam(TestUser.toLatin1().constData());
        QVERIFY(user);
        m_uid = user->pw_uid;
        m_gid = user->pw_gid;
    } else {
        m_uid = geteuid();
        m_gid = getegid();
    }
    // Under root, sway is another user than the test and has to reach its config, its runtime
    // folder and the pictures below this home.
    m_home.openToOthers();
    m_runtime = m_home.path(QStringLiteral("sway-runtime"));
    QVERIFY(QDir().mkpath(m_runtime));
    // The sway user creates its sockets here, so the folder must belong to it. Without root this
    // hands the folder to its present owner, which is allowed.
    QCOMPARE(::chown(QFile::encodeName(m_runtime).constData(), m_uid, m_gid), 0);
    // The XDG rules ask for a runtime folder that its owner alone can enter. Root, running the
    // test, still gets in.
    QCOMPARE(::chmod(QFile::encodeName(m_runtime).constData(), 0700), 0);

    const QString config = m_home.path(QStringLiteral("sway.conf"));
    QFile file(config);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(Outputs);
    file.close();
    QString error;
    QVERIFY2(StartSway(config, &error), qPrintable(error));

    const QString copies = m_home.dataHome() + QStringLiteral("/copies");
    QVERIFY(QDir().mkpath(copies));
    m_home.openToOthers();
    // Nothing creates this file beforehand: the first setWallpaper through m_wallpaper has to
    // produce it.
    m_include = m_home.configHome() + QStringLiteral("/LumivaWallpaper/sway-wallpaper.conf");
    // Built after StartSway, because Socket() is an empty string until sway has made its socket.
    m_wallpaper = std::make_unique<FreshPathWallpaper>(std::make_unique<SwayWallpaper>(Socket(), m_include),
                                                       WallpaperFiles(copies));
}

void TstDesktopSway::cleanupTestCase()
{
    // sway has to end first: userdel refuses a user who still has running processes.
    StopSway();
    if (m_createdUser)
        Run(QStringLiteral("userdel"), {TestUser});
}

bool TstDesktopSway::StartSway(const QString &config, QString *error)
{
    // "env -i" drops the caller's environment, so a desktop session's WAYLAND_DISPLAY or DISPLAY
    // cannot reach sway. What it needs is then given by hand: the headless backend with two
    // outputs, the software renderer so no GPU is needed, and leave to start without input
    // devices. PATH has to be put back so that sway and the programs it starts can be found.
    QStringList command{QStringLiteral("env"), QStringLiteral("-i"),
                        QStringLiteral("HOME=") + m_home.path(),
                        QStringLiteral("XDG_RUNTIME_DIR=") + m_runtime,
                        QStringLiteral("WLR_BACKENDS=headless"),
                        QStringLiteral("WLR_HEADLESS_OUTPUTS=2"),
                        QStringLiteral("WLR_RENDERER=pixman"),
                        QStringLiteral("WLR_LIBINPUT_NO_DEVICES=1"),
                        QStringLiteral("PATH=/usr/bin:/bin"),
                        QStringLiteral("sway"), QStringLiteral("-c"), config};
    QString program = command.takeFirst();
    // As root the whole env command is placed behind runuser, giving "runuser -u lumiva-sway-test
    // -- env -i HOME=... sway -c config". The "--" keeps runuser from taking env's "-i" as its own
    // option.
    if (geteuid() == 0) {
        command.prepend(program);
        command = QStringList{QStringLiteral("-u"), TestUser, QStringLiteral("--")} + command;
        program = QStringLiteral("runuser");
    }
    if (!m_sway.start(program, command, QProcessEnvironment::systemEnvironment(), error))
        return false;
    QDeadlineTimer deadline(20000);
    // Both sockets are needed: the IPC one to send commands, wayland-1 for grim to connect. The
    // loop also ends as soon as sway exits, so a bad config fails at once with sway's own output
    // rather than after 20 seconds.
    while (Socket().isEmpty() || !QFile::exists(m_runtime + QStringLiteral("/wayland-1"))) {
        if (deadline.hasExpired() || !m_sway.running()) {
            *error = QStringLiteral("sway did not come up: ") + m_sway.output();
            return false;
        }
        QTest::qWait(100);
    }
    return true;
}

// Asks sway to exit over IPC, then stops the child process in any case. With no socket, as when
// sway never came up, the request is skipped.
void TstDesktopSway::StopSway()
{
    if (!Socket().isEmpty())
        Run(QStringLiteral("swaymsg"), {QStringLiteral("-s"), Socket(), QStringLiteral("exit")});
    m_sway.stop();
    // A socket left behind would let StartSway's wait succeed before the next sway is listening,
    // and Socket() could return the dead one. QDir::System is needed because sockets are not
    // listed as plain files.
    for (const QString &name : QDir(m_runtime).entryList(QDir::System | QDir::Files))
        QFile::remove(m_runtime + QLatin1Char('/') + name);
}

// Looks in the folder on each call, since the socket's name changes with each sway process.
// Returns an empty string when there is none. It takes the first match, which relies on StopSway
// having cleared the old ones.
QString TstDesktopSway::Socket() const
{
    const QStringList sockets = QDir(m_runtime).entryList({QStringLiteral("sway-ipc.*.sock")}, QDir::System | QDir::Files);
    return sockets.isEmpty() ? QString() : m_runtime + QLatin1Char('/') + sockets.first();
}

// The middle of the first output, as grim reads it from the compositor.
QRgb TstDesktopSway::Centre()
{
    const QImage image = Grab();
    // The shot is 640x240 with the first output at its left, so that output's middle is (160,
    // 120). A failed shot gives 0, transparent black, and the retrying checks simply try again.
    return image.isNull() ? 0 : image.pixel(160, 120);
}

// Every output, as grim reads them from the compositor, in layout coordinates.
QImage TstDesktopSway::Grab()
{
    const QString shot = m_home.path(QStringLiteral("shot.png"));
    // Without this, a picture from an earlier call could be taken for the present screen.
    QFile::remove(shot);
    QProcess grim;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // grim runs as the test's own user with the test's environment, so it must be pointed at the
    // headless sway and away from a compositor the developer may be using.
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime);
    env.insert(QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("wayland-1"));
    grim.setProcessEnvironment(env);
    grim.start(QStringLiteral("grim"), {shot});
    if (!grim.waitForFinished(10000) || grim.exitCode() != 0)
        return {};
    return QImage(shot);
}

void TstDesktopSway::showsPictureAndKeepsIt()
{
    const QString file = m_home.path(QStringLiteral("red.png"));
    QVERIFY(SaveSolidPicture(file, Red));
    QVERIFY(m_wallpaper->setWallpaper(file));
    // The picture appears some time after setWallpaper returns, so the check is repeated for up to
    // 15 seconds, with a new grim shot each time. The failure message takes a shot of its own, so
    // it may name a later colour than the one that failed.
    QTRY_VERIFY2_WITH_TIMEOUT(SameColour(Centre(), Red), qPrintable(ColourName(Centre())), 15000);

    const QStringList lines = QString::fromUtf8(ReadAll(m_include)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QVERIFY(!lines.isEmpty());
    const QStringList words = lines.last().split(QLatin1Char(' '));
    // The line reads "output * bg <path> fill". Splitting at spaces gives exactly five words only
    // if the path holds no space.
    QCOMPARE(words.size(), 5);
    QCOMPARE(words.mid(0, 3), (QStringList{QStringLiteral("output"), QStringLiteral("*"), QStringLiteral("bg")}));
    QCOMPARE(words.last(), QStringLiteral("fill"));
    // The path in the file is compared by content, not by name, because FreshPathWallpaper hands
    // sway a copy.
    QCOMPARE(ReadAll(words[3]), ReadAll(file));
}

void TstDesktopSway::samePathShowsNewPicture()
{
    const QString file = m_home.path(QStringLiteral("Wallpaper.bmp"));
    QVERIFY(SaveSolidPicture(file, Red));
    QVERIFY(m_wallpaper->setWallpaper(file));
    QTRY_VERIFY2_WITH_TIMEOUT(SameColour(Centre(), Red), qPrintable(ColourName(Centre())), 15000);
    // Both calls pass the same path and only the bytes differ. If the old picture were kept for an
    // unchanged path, the screen would stay red and the last check would time out.
    QVERIFY(SaveSolidPicture(file, Blue));
    QVERIFY(m_wallpaper->setWallpaper(file));
    QTRY_VERIFY2_WITH_TIMEOUT(SameColour(Centre(), Blue), qPrintable(ColourName(Centre())), 15000);
}

// sway would expand "$(...)" in a path it is handed; our copy's name never carries the
// source's, so any picture name is safe.
void TstDesktopSway::awkwardNamesReachSwayUnharmed()
{
    const QString file = m_home.path(QStringLiteral("a b; $(id) `id` '\".png"));
    QVERIFY(SaveSolidPicture(file, Red));
    QVERIFY(m_wallpaper->setWallpaper(file));
    QTRY_VERIFY2_WITH_TIMEOUT(SameColour(Centre(), Red), qPrintable(ColourName(Centre())), 15000);
}

void TstDesktopSway::refusesUnsafePath_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("space") << QStringLiteral("a b.png");
    QTest::newRow("command substitution") << QStringLiteral("$(touch x).png");
    QTest::newRow("backquote") << QStringLiteral("`id`.png");
    QTest::newRow("command separator") << QStringLiteral("a;exit.png");
    QTest::newRow("comma") << QStringLiteral("a,exit.png");
    QTest::newRow("quote") << QStringLiteral("a\"b.png");
    QTest::newRow("tilde") << QStringLiteral("~x.png");
    QTest::newRow("newline") << QStringLiteral("a\nexit.png");
    // A space outside ASCII: a check for U+0020 alone would let this name through.
    QTest::newRow("ideographic space") << QStringLiteral("壁\u3000纸.png");
}

void TstDesktopSway::refusesUnsafePath()
{
    QFETCH(QString, name);
    const QString file = m_home.path(name);
    QVERIFY(!SwayWallpaper::safePath(file));
    // SwayWallpaper is used directly here: through m_wallpaper the copy's harmless name would hide
    // the awkward one. A refusal must return false and also leave no include file, since a bad
    // line there would be read at the next start.
    QVERIFY(!SwayWallpaper(Socket(), m_home.path(QStringLiteral("unused.conf"))).setWallpaper(file));
    QVERIFY(!QFile::exists(m_home.path(QStringLiteral("unused.conf"))));
    // The other side of the rule: letters outside ASCII, digits, "-", "_" and "." pass, so a
    // safePath that refused everything would fail here.
    QVERIFY(SwayWallpaper::safePath(m_home.path(QStringLiteral("壁纸-2024_01.jpg"))));
}

// A write of the include file that fails part-way (here: a file-size limit, as on a full
// disk) leaves the last whole file; the picture is shown all the same.
void TstDesktopSway::failedIncludeWriteKeepsTheOldFile()
{
    const QString include = m_home.path(QStringLiteral("limited/sway-wallpaper.conf"));
    SwayWallpaper sway(Socket(), include);
    const QString red = m_home.path(QStringLiteral("kept-red.png"));
    const QString blue = m_home.path(QStringLiteral("kept-blue.png"));
    QVERIFY(SaveSolidPicture(red, Red));
    QVERIFY(SaveSolidPicture(blue, Blue));
    // The folder "limited" does not exist yet; this call has to make it along with the file.
    QVERIFY(sway.setWallpaper(red));
    const QByteArray before = ReadAll(include);
    QVERIFY(before.contains(red.toUtf8()));
    {
        // Half the old size is too little for the new file, whose text differs by about one
        // character in the path: if the old one has 200 bytes, writing stops at 100. The inner
        // block ends the limit before grim has to write its screenshot.
        const FileSizeLimit limit(before.size() / 2);
        // True although the include file could not be saved: the result tells whether the picture
        // was shown.
        QVERIFY(sway.setWallpaper(blue));
    }
    QTRY_VERIFY2_WITH_TIMEOUT(SameColour(Centre(), Blue), qPrintable(ColourName(Centre())), 15000);
    QCOMPARE(ReadAll(include), before);
    // Nothing may stay beside the old file, so a half-written temporary one has to be gone as
    // well.
    QCOMPARE(QDir(QFileInfo(include).absolutePath()).entryList(QDir::Files),
             QStringList{QStringLiteral("sway-wallpaper.conf")});
}

// The include file as a link (to a dotfiles folder): written through where the end of the
// link can be written, the link kept; the picture is shown either way. What a crash left
// beside the file goes.
void TstDesktopSway::includeThroughLink_data()
{
    QTest::addColumn<QString>("linkTo");
    QTest::addColumn<bool>("kept");
    // The targets are relative and so resolve from the link's own folder, "linked". The first
    // names a missing file in a folder that exists, the second a missing folder, and the third the
    // link itself.
    QTest::newRow("dangling, its folder there") << QStringLiteral("dotfiles/sway-wallpaper.conf") << true;
    QTest::newRow("dangling, the drive not mounted") << QStringLiteral("unmounted/sway-wallpaper.conf") << false;
    QTest::newRow("link loop") << QStringLiteral("sway-wallpaper.conf") << false;
}

void TstDesktopSway::includeThroughLink()
{
    QFETCH(QString, linkTo);
    QFETCH(bool, kept);
    const QString folder = m_home.path(QStringLiteral("linked"));
    // The rows share one folder; each starts without the link and files of the row before.
    QDir(folder).removeRecursively();
    QVERIFY(QDir().mkpath(folder + QStringLiteral("/dotfiles")));
    const QString include = folder + QStringLiteral("/sway-wallpaper.conf");
    QVERIFY(QFile::link(linkTo, include));
    // Named like a temporary file left by an interrupted write. The next setWallpaper has to
    // remove it, even in the rows where the include file cannot be written.
    const QString stale = include + QStringLiteral(".tmp-Ab12Cd");
    QVERIFY(QFile(stale).open(QIODevice::WriteOnly));

    const QString red = m_home.path(QStringLiteral("linked-red.png"));
    QVERIFY(SaveSolidPicture(red, Red));
    QVERIFY(SwayWallpaper(Socket(), include).setWallpaper(red));
    QTRY_VERIFY2_WITH_TIMEOUT(SameColour(Centre(), Red), qPrintable(ColourName(Centre())), 15000);
    // The link must still point where it did: replacing it with a plain file would cut the user's
    // dotfiles off from it.
    QCOMPARE(QFileInfo(include).symLinkTarget(), QFileInfo(folder + QLatin1Char('/') + linkTo).absoluteFilePath());
    QCOMPARE(ReadAll(include).contains(red.toUtf8()), kept);
    QVERIFY(!QFileInfo::exists(stale));
    // QDir::System makes the listing include links whose target is missing. The exact list also
    // proves that no "unmounted" folder was created and no temporary file was left.
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot),
             (QStringList{QStringLiteral("dotfiles"), QStringLiteral("sway-wallpaper.conf")}));
}

// The headless outputs side by side, in the mode's pixels.
void TstDesktopSway::monitorsAreTheOutputs()
{
    SwayWallpaper sway(Socket(), m_home.path(QStringLiteral("unused.conf")));
    const QList<Monitor> monitors = sway.monitors();
    QCOMPARE(monitors.size(), 2);
    QCOMPARE(monitors[0].name, QStringLiteral("HEADLESS-1"));
    QCOMPARE(monitors[1].name, QStringLiteral("HEADLESS-2"));
    QCOMPARE(monitors[0].geometry, QRect(0, 0, 320, 240));
    QCOMPARE(monitors[1].geometry, QRect(320, 0, 320, 240));
}

void TstDesktopSway::eachOutputItsPicture_data()
{
    QTest::addColumn<PicturePosition>("position");
    QTest::addColumn<QString>("mode");
    // With a 24x48 picture on a 320x240 output, "fit" scales it to 120x240, covering x from 100 to
    // 219, and "center" leaves it 24 wide in the middle, so the point at x = 10 stays bare. "fill"
    // scales it to 320x640 and "stretch" to 320x240, and "tile" repeats it, so all three reach
    // that point.
    QTest::addColumn<bool>("edgeCovered");   // a tall picture reaches the 4:3 output's side
    QTest::newRow("fill") << PicturePosition::Fill << "fill" << true;
    QTest::newRow("fit") << PicturePosition::Fit << "fit" << false;
    QTest::newRow("stretch") << PicturePosition::Stretch << "stretch" << true;
    QTest::newRow("center") << PicturePosition::Center << "center" << false;
    QTest::newRow("tile") << PicturePosition::Tile << "tile" << true;
}

// Each output shows its own picture, placed with the mode; the include file keeps one line
// per output.
void TstDesktopSway::eachOutputItsPicture()
{
    QFETCH(PicturePosition, position);
    QFETCH(QString, mode);
    QFETCH(bool, edgeCovered);
    const QList<Monitor> monitors = m_wallpaper->monitors();
    QCOMPARE(monitors.size(), 2);
    QVERIFY(m_wallpaper->setsEachMonitor());
    QVERIFY(m_wallpaper->placesPicture(position));
    // Green everywhere first: the new pictures are seen to arrive.
    const QString green = m_home.path(QStringLiteral("green.png"));
    QVERIFY(SaveSolidPicture(green, qRgb(0, 255, 0)));
    QVERIFY(m_wallpaper->setWallpaper(green));
    QTRY_VERIFY2_WITH_TIMEOUT(SameColour(Centre(), qRgb(0, 255, 0)), qPrintable(ColourName(Centre())), 15000);
    const QString red = m_home.path(QStringLiteral("Wallpaper.bmp")), blue = m_home.path(QStringLiteral("Wallpaper2.bmp"));
    QVERIFY(SaveSolidPicture(red, Red, QSize(24, 48)));
    QVERIFY(SaveSolidPicture(blue, Blue, QSize(24, 48)));
    // The right output is given first on purpose: the file's lines must follow the order of this
    // list, and each name must stay with its own picture.
    QVERIFY(m_wallpaper->setMonitorWallpapers({{monitors[1], blue}, {monitors[0], red}}, position));

    const auto colourAt = [this](const Monitor &m, bool edge) {
        const QImage shot = Grab();
        // For the second output, QRect(320, 0, 320, 240), the middle is (479, 119) and the edge
        // point (330, 119). Geometry serves directly as shot coordinates because the outputs are
        // unscaled.
        const QPoint at = edge ? QPoint(m.geometry.left() + 10, m.geometry.center().y()) : m.geometry.center();
        return shot.isNull() ? QRgb(0) : shot.pixel(at);
    };
    QTRY_VERIFY2_WITH_TIMEOUT(SameColour(colourAt(monitors[0], false), Red), qPrintable(ColourName(colourAt(monitors[0], false))), 15000);
    QTRY_VERIFY2_WITH_TIMEOUT(SameColour(colourAt(monitors[1], false), Blue), qPrintable(ColourName(colourAt(monitors[1], false))), 15000);
    // No retry is needed here: the middle has already shown the new picture, so it is in place.
    // Where the edge is bare, the comparison expects a different colour.
    QCOMPARE(SameColour(colourAt(monitors[0], true), Red), edgeCovered);
    QCOMPARE(SameColour(colourAt(monitors[1], true), Blue), edgeCovered);

    const QStringList lines = QString::fromUtf8(ReadAll(m_include)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Two lines stand before the output lines, so the first output is at index 2. The later count
    // of 3 is those two plus a single line for all outputs.
    QCOMPARE(lines.size(), 4);
    const QStringList first = lines[2].split(QLatin1Char(' ')), second = lines[3].split(QLatin1Char(' '));
    QCOMPARE(first.size(), 5);
    QCOMPARE(second.size(), 5);
    QCOMPARE(first.value(1), QStringLiteral("HEADLESS-2"));
    QCOMPARE(ReadAll(first.value(3)), ReadAll(blue));
    QCOMPARE(second.value(1), QStringLiteral("HEADLESS-1"));
    QCOMPARE(ReadAll(second.value(3)), ReadAll(red));
    QCOMPARE(first.last(), mode);
    QCOMPARE(second.last(), mode);

    // One position for every output: one line for all of them.
    QVERIFY(m_wallpaper->setWallpaper(red, position));
    const QStringList all = QString::fromUtf8(ReadAll(m_include)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(all.size(), 3);
    QVERIFY(all[2].startsWith(QLatin1String("output * bg /")));
    QVERIFY(all[2].endsWith(QLatin1Char(' ') + mode));
    // The second output was blue until now, so red there shows that the "*" line replaced its own
    // picture too.
    QTRY_VERIFY2_WITH_TIMEOUT(SameColour(colourAt(monitors[1], false), Red), qPrintable(ColourName(colourAt(monitors[1], false))), 15000);
}

// A turned output, a scaled one, an inactive one.
void TstDesktopSway::monitorsFromOutputs()
{
    const QByteArray json = R"([
        {"name": "eDP-1", "active": true, "scale": 2.0, "transform": "normal",
         "rect": {"x": 0, "y": 0, "width": 1440, "height": 900},
         "current_mode": {"width": 2880, "height": 1800}},
        {"name": "DP-1", "active": true, "scale": 1.0, "transform": "90",
         "rect": {"x": 1440, "y": 0, "width": 1080, "height": 1920},
         "current_mode": {"width": 1920, "height": 1080}},
        {"name": "DP-2", "active": false, "rect": {"x": 0, "y": 0, "width": 0, "height": 0}}
    ])";
    // Sizes are in the mode's pixels, not the layout's: eDP-1 is 1440x900 in the layout at scale 2
    // and comes out as 2880x1800. DP-1 is turned by 90 degrees, so its 1920x1080 mode becomes
    // 1080x1920. Positions stay as in "rect", which is why DP-1 begins at 1440 and not 2880. The
    // inactive DP-2 is left out.
    QCOMPARE(SwayWallpaper::monitorsFromOutputs(json),
             (QList<Monitor>{{QStringLiteral("eDP-1"), QRect(0, 0, 2880, 1800), false},
                             {QStringLiteral("DP-1"), QRect(1440, 0, 1080, 1920), false}}));
}

// A new login: sway starts with a config that includes our file, and shows the last picture.
void TstDesktopSway::keptPictureAtNextLogin()
{
    const QString file = m_home.path(QStringLiteral("kept.png"));
    QVERIFY(SaveSolidPicture(file, Blue));
    QVERIFY(m_wallpaper->setWallpaper(file));
    QTRY_VERIFY2_WITH_TIMEOUT(SameColour(Centre(), Blue), qPrintable(ColourName(Centre())), 15000);
    // Ends the sway that was told about the picture. No setWallpaper follows, so blue on the new
    // screen can only come from the include file.
    StopSway();

    const QString config = m_home.path(QStringLiteral("sway-with-include.conf"));
    QFile f(config);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The include comes after Outputs, so its "bg" line overrides the black background set there.
    f.write(Outputs + QStringLiteral("include %1\n").arg(m_include).toUtf8());
    f.close();
    m_home.openToOthers();
    QString error;
    QVERIFY2(StartSway(config, &error), qPrintable(error));
    QTRY_VERIFY2_WITH_TIMEOUT(SameColour(Centre(), Blue), qPrintable(ColourName(Centre()) + m_sway.output()), 15000);
}

// A QCoreApplication is enough: qWait needs an event loop, and QImage works without a display. The
// .moc file is included below because the Q_OBJECT class is declared in this .cpp.
QTEST_GUILESS_MAIN(TstDesktopSway)
#include "tst_desktopsway.moc"
