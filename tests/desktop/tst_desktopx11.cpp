// SPDX-License-Identifier: GPL-3.0-or-later
// Plain X11 sessions: the root picture is ours to keep. A new picture under the same path
// shows, and after a "logout" (a new X server) the kept picture comes back at start, but
// only on a root nobody has given a picture yet.

#include "platform/linux/wallpaper/DesktopFactory.h"
#include "platform/linux/wallpaper/x11/X11RootWallpaper.h"

#include "tests/support/DesktopTestSupport.h"

#include <QtTest>

namespace {

// The back end the program would build for this X server and home, used while the
// process environment names them.
struct Session {
    Session(const Home &home, const XServer &server)
        : scope(environment(home, server))
        , desktop(createDesktopWallpaper(DesktopKind::X11Root))
    {
    }
    static QProcessEnvironment environment(const Home &home, const XServer &server)
    {
        QProcessEnvironment env = home.environment();
        env.insert(QStringLiteral("DISPLAY"), server.display());
        return env;
    }
    DesktopWallpaper *operator->() const { return desktop.get(); }

    EnvironmentScope scope;
    std::unique_ptr<DesktopWallpaper> desktop;
};

const QRgb Red = qRgb(255, 0, 0), Blue = qRgb(0, 0, 255), Green = qRgb(0, 255, 0);

} // namespace

class TstDesktopX11 : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void samePathShowsNewPicture();
    void restoresKeptPictureOnNewServer();
    void restoreLeavesExistingPictureAlone();
    void restoreWithNothingKept();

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

QTEST_GUILESS_MAIN(TstDesktopX11)
#include "tst_desktopx11.moc"
