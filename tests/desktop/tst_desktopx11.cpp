// SPDX-License-Identifier: GPL-3.0-or-later
// Plain X11 sessions: the root picture is ours to keep. A new picture under the same path
// shows, and after a "logout" (a new X server) the kept picture comes back at start, but
// only on a root nobody has given a picture yet.

#include "platform/linux/wallpaper/DesktopFactory.h"
#include "platform/linux/wallpaper/x11/X11RootWallpaper.h"

#include "tests/support/DesktopTestSupport.h"

#include <QPainter>
#include <QtTest>

namespace {

// The back end the program would build for this X server and home, used while the
// process environment names them.
struct SessionDisplay {
    QString name;
};

struct Session {
    Session(const Home &home, const XServer &server) : Session(home, SessionDisplay{server.display()}) {}
    Session(const Home &home, const SessionDisplay &display)
        : scope(environment(home, display.name))
        , desktop(createDesktopWallpaper(DesktopKind::X11Root))
    {
    }
    static QProcessEnvironment environment(const Home &home, const QString &display)
    {
        QProcessEnvironment env = home.environment();
        env.insert(QStringLiteral("DISPLAY"), display);
        return env;
    }
    DesktopWallpaper *operator->() const { return desktop.get(); }

    EnvironmentScope scope;
    std::unique_ptr<DesktopWallpaper> desktop;
};

const QRgb Red = qRgb(255, 0, 0), Blue = qRgb(0, 0, 255), Green = qRgb(0, 255, 0), White = qRgb(255, 255, 255);

// scripts/test-desktop's bare X server on Xorg's dummy driver: outputs DUMMY0 and DUMMY1
// side by side, each of monitorSize.
class TwoOutputs {
public:
    explicit TwoOutputs(QSize monitorSize) : m_size(monitorSize) {}
    ~TwoOutputs() { run({QStringLiteral("stop"), m_dir.path()}); }

    bool start(QString *error)
    {
        QString out;
        if (!run({QStringLiteral("start"), m_dir.path()}, &out)) {
            *error = QStringLiteral("test-desktop did not start: ") + out;
            return false;
        }
        const QString display = QString::fromLatin1(ReadAll(m_dir.path() + QStringLiteral("/display"))).trimmed();
        m_display = QLatin1Char(':') + display;
        return !display.isEmpty();
    }
    QString display() const { return m_display; }
    QRgb pixel(int x, int y) const
    {
        QString out;
        run({QStringLiteral("pixel"), m_dir.path(), QString::number(x), QString::number(y)}, &out);
        return QColor::fromString(out.trimmed()).rgb();
    }

private:
    bool run(const QStringList &arguments, QString *output = nullptr) const
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TEST_DESKTOP_MONITORS"), QStringLiteral("2"));
        env.insert(QStringLiteral("TEST_DESKTOP_BARE"), QStringLiteral("1"));
        env.insert(QStringLiteral("TEST_DESKTOP_SCREEN"), QStringLiteral("%1x%2").arg(m_size.width()).arg(m_size.height()));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(LUMIVA_SOURCE_DIR "/scripts/test-desktop"), arguments);
        const bool ok = p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
        if (output)
            *output = QString::fromLocal8Bit(p.readAllStandardOutput() + p.readAllStandardError());
        return ok;
    }

    QSize m_size;
    QTemporaryDir m_dir;
    QString m_display;
};

// What each half of a composed picture for two monitors of 640x400 shows: its left and
// right quarters in their own colours, up to each edge.
const QList<std::pair<QPoint, QRgb>> ComposedSamples{
    {{2, 200}, Red}, {{317, 2}, Red}, {{322, 397}, Green}, {{637, 200}, Green},
    {{642, 200}, Blue}, {{957, 2}, Blue}, {{962, 397}, White}, {{1277, 200}, White},
};

QString Mismatches(const TwoOutputs &screen)
{
    QStringList bad;
    for (const auto &[at, colour] : ComposedSamples)
        if (const QRgb got = screen.pixel(at.x(), at.y()); !SameColour(got, colour))
            bad << QStringLiteral("(%1,%2) %3").arg(at.x()).arg(at.y()).arg(ColourName(got));
    return bad.join(QStringLiteral(", "));
}

} // namespace

class TstDesktopX11 : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void samePathShowsNewPicture();
    void restoresKeptPictureOnNewServer();
    void restoreLeavesExistingPictureAlone();
    void restoreWithNothingKept();
    void spannedOnTwoOutputs();

};

void TstDesktopX11::samePathShowsNewPicture()
{
    Home home;
    XServer server;
    QString error;
    QVERIFY2(server.start(QSize(320, 240), &error), qPrintable(error));
    const Session desktop(home, server);
    const QString file = home.path(QStringLiteral("Wallpaper.bmp"));

    QVERIFY(SaveSolidPicture(file, Red));
    QVERIFY(desktop->setWallpaper(file));
    QVERIFY2(SameColour(server.centre(), Red), qPrintable(ColourName(server.centre())));
    QVERIFY(SaveSolidPicture(file, Blue));
    QVERIFY(desktop->setWallpaper(file));
    QVERIFY2(SameColour(server.centre(), Blue), qPrintable(ColourName(server.centre())));
}

void TstDesktopX11::restoresKeptPictureOnNewServer()
{
    Home home;
    const QString file = home.path(QStringLiteral("Wallpaper.bmp"));
    {
        XServer first;
        QString error;
        QVERIFY2(first.start(QSize(320, 240), &error), qPrintable(error));
        QVERIFY(SaveSolidPicture(file, Blue));
        QVERIFY(Session(home, first)->setWallpaper(file));
    }
    // The picture list may have lost the file since: the kept copy does not depend on it.
    QVERIFY(QFile::remove(file));

    XServer next;
    QString error;
    QVERIFY2(next.start(QSize(320, 240), &error), qPrintable(error));
    QCOMPARE(X11RootWallpaper::rootPixmap(next.display()), 0u);
    QVERIFY(Session(home, next)->restoreKeptWallpaper());
    QVERIFY(X11RootWallpaper::rootPixmap(next.display()) != 0);
    QVERIFY2(SameColour(next.centre(), Blue), qPrintable(ColourName(next.centre())));
}

// A desktop, or a setter in the session script, drew the root before the program started:
// that picture stays.
void TstDesktopX11::restoreLeavesExistingPictureAlone()
{
    Home home;
    XServer server;
    QString error;
    QVERIFY2(server.start(QSize(320, 240), &error), qPrintable(error));
    const QString ours = home.path(QStringLiteral("ours.bmp"));
    const QString theirs = home.path(QStringLiteral("theirs.bmp"));
    QVERIFY(SaveSolidPicture(ours, Blue));
    QVERIFY(SaveSolidPicture(theirs, Green));
    QVERIFY(Session(home, server)->setWallpaper(ours));
    QVERIFY(X11RootWallpaper(server.display()).setWallpaper(theirs));

    QVERIFY(!Session(home, server)->restoreKeptWallpaper());
    QVERIFY2(SameColour(server.centre(), Green), qPrintable(ColourName(server.centre())));
}

void TstDesktopX11::restoreWithNothingKept()
{
    Home home;
    XServer server;
    QString error;
    QVERIFY2(server.start(QSize(320, 240), &error), qPrintable(error));
    QVERIFY(!Session(home, server)->restoreKeptWallpaper());
    QCOMPARE(X11RootWallpaper::rootPixmap(server.display()), 0u);
}

// A picture composed for both monitors shows each its own half, and comes back so at the
// next login, as it is.
void TstDesktopX11::spannedOnTwoOutputs()
{
    Home home;
    const QSize monitor(640, 400);
    const QString file = home.path(QStringLiteral("Wallpaper.bmp"));
    QImage composed(1280, 400, QImage::Format_RGB32);
    const QRgb quarters[] = {Red, Green, Blue, White};
    for (int q = 0; q < 4; ++q)
        QPainter(&composed).fillRect(QRect(q * 320, 0, 320, 400), QColor(quarters[q]));
    QVERIFY(composed.save(file));
    {
        TwoOutputs screen(monitor);
        QString error;
        QVERIFY2(screen.start(&error), qPrintable(error));
        const Session desktop(home, SessionDisplay(screen.display()));
        const QList<Monitor> monitors = desktop->monitors();
        QCOMPARE(monitors.size(), 2);
        QCOMPARE(monitors[0].geometry, QRect(QPoint(0, 0), monitor));
        QCOMPARE(monitors[1].geometry, QRect(QPoint(640, 0), monitor));
        QVERIFY(desktop->setSpannedWallpaper(file));
        const QString bad = Mismatches(screen);
        QVERIFY2(bad.isEmpty(), qPrintable(bad));
    }
    QVERIFY(QFile::remove(file));

    TwoOutputs next(monitor);
    QString error;
    QVERIFY2(next.start(&error), qPrintable(error));
    QVERIFY(Session(home, SessionDisplay(next.display()))->restoreKeptWallpaper());
    const QString bad = Mismatches(next);
    QVERIFY2(bad.isEmpty(), qPrintable(bad));
}

QTEST_GUILESS_MAIN(TstDesktopX11)
#include "tst_desktopx11.moc"
