// SPDX-License-Identifier: GPL-3.0-or-later
// The back end picked again while it is a fallback: a desktop whose shell comes up after
// the program still gets the pictures, and once the session's first choice is in use
// nothing is probed any more.

#include "platform/linux/wallpaper/RedetectingWallpaper.h"

#include <QSet>
#include <QtTest>

namespace {

// The session's services as the probe sees them, and what each back end was handed.
struct Session {
    QSet<QString> present;
    QStringList probed;
    QStringList changes;   // "kind:file"

    bool probe(DesktopKind kind)
    {
        probed << desktopKindName(kind);
        return present.contains(desktopKindName(kind));
    }
};

class LoggingDesktop final : public DesktopWallpaper {
public:
    LoggingDesktop(QString name, QStringList &log)
        : m_name(std::move(name))
        , m_log(log)
    {
    }
    bool setWallpaper(const QString &file) override
    {
        m_log << m_name + QLatin1Char(':') + file;
        return true;
    }
    QString name() const override { return m_name; }

    // Every per-monitor call logs "kind:call:arguments"; the monitors are named by the
    // back end that reports them.
    QList<Monitor> monitors() override
    {
        m_log << m_name + QStringLiteral(":monitors");
        return {Monitor{m_name + QStringLiteral("-1"), QRect(0, 0, 10, 10), true}};
    }
    bool placesPicture(PicturePosition position) const override { return position != PicturePosition::Tile; }
    bool setWallpaper(const QString &file, PicturePosition position) override
    {
        m_log << QStringLiteral("%1:placed:%2 %3").arg(m_name, file).arg(int(position));
        return true;
    }
    bool setsEachMonitor() const override { return m_name == QLatin1String("kde"); }
    bool setMonitorWallpapers(const QList<MonitorWallpaper> &wallpapers, PicturePosition position) override
    {
        QStringList each;
        for (const MonitorWallpaper &w : wallpapers)
            each << w.monitor.name + QLatin1Char('=') + w.file;
        m_log << QStringLiteral("%1:each:%2 %3").arg(m_name, each.join(QLatin1Char(','))).arg(int(position));
        return true;
    }
    bool setSpannedWallpaper(const QString &file) override
    {
        m_log << QStringLiteral("%1:spanned:%2").arg(m_name, file);
        return true;
    }

private:
    QString m_name;
    QStringList &m_log;
};

Environment environmentOf(const QStringList &assignments)
{
    Environment env;
    for (const QString &a : assignments)
        env.insert(a.section(QLatin1Char('='), 0, 0), a.section(QLatin1Char('='), 1));
    return env;
}

std::unique_ptr<RedetectingWallpaper> start(Session &session, const QStringList &env)
{
    return std::make_unique<RedetectingWallpaper>(
        environmentOf(env), [&session](DesktopKind kind) { return session.probe(kind); },
        [&session](DesktopKind kind) {
            return std::make_unique<LoggingDesktop>(desktopKindName(kind), session.changes);
        });
}

QSet<QString> setOf(const QString &names)
{
    const QStringList list = names.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return QSet<QString>(list.cbegin(), list.cend());
}

} // namespace

class TstDesktopRedetect : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void laterShellTakesOver_data();
    void laterShellTakesOver();
    void firstChoiceIsNotProbedAgain();
    void fallbackStaysWhileNothingBetterComes();
    void perMonitorCallsReachTheBackEnd_data();
    void perMonitorCallsReachTheBackEnd();
};

void TstDesktopRedetect::laterShellTakesOver_data()
{
    QTest::addColumn<QStringList>("env");
    QTest::addColumn<QString>("atStart");      // services there when the program starts
    QTest::addColumn<QString>("later");        // services there before each later change
    QTest::addColumn<QStringList>("changes");  // the back end of each change: start, then later

    const QStringList x11Kde{QStringLiteral("XDG_CURRENT_DESKTOP=KDE"), QStringLiteral("DISPLAY=:5")};
    QTest::newRow("plasmashell after the program")
        << x11Kde << "x11 portal" << "kde x11 portal" << QStringList{"x11:a.bmp", "kde:b.bmp", "kde:c.bmp"};
    QTest::newRow("pcmanfm-qt after the program")
        << QStringList{"XDG_CURRENT_DESKTOP=LXQt", "DISPLAY=:5"} << "x11" << "lxqt x11"
        << QStringList{"x11:a.bmp", "lxqt:b.bmp", "lxqt:c.bmp"};
    // Wayland without a desktop we know: nothing at all, then the portal.
    QTest::newRow("portal after the program")
        << QStringList{"XDG_CURRENT_DESKTOP=weston", "WAYLAND_DISPLAY=wayland-0"} << "" << "portal"
        << QStringList{"none:a.bmp", "portal:b.bmp", "portal:c.bmp"};
    // The second name comes first, the first one later still.
    QTest::newRow("second best, then best")
        << QStringList{"XDG_CURRENT_DESKTOP=KDE:XFCE", "DISPLAY=:5"} << "x11" << "xfce x11"
        << QStringList{"x11:a.bmp", "xfce:b.bmp", "xfce:c.bmp"};
}

void TstDesktopRedetect::laterShellTakesOver()
{
    QFETCH(QStringList, env);
    QFETCH(QString, atStart);
    QFETCH(QString, later);
    QFETCH(QStringList, changes);

    Session session;
    session.present = setOf(atStart);
    const auto wallpaper = start(session, env);
    QVERIFY(wallpaper->setWallpaper(QStringLiteral("a.bmp")));
    session.present = setOf(later);
    QVERIFY(wallpaper->setWallpaper(QStringLiteral("b.bmp")));
    QVERIFY(wallpaper->setWallpaper(QStringLiteral("c.bmp")));
    QCOMPARE(session.changes, changes);
    QCOMPARE(wallpaper->name(), changes.last().section(QLatin1Char(':'), 0, 0));

    // Still second best: the first name, when it comes, takes over.
    if (wallpaper->kind() == DesktopKind::Xfce) {
        session.present << QStringLiteral("kde");
        QVERIFY(wallpaper->setWallpaper(QStringLiteral("d.bmp")));
        QCOMPARE(session.changes.last(), QStringLiteral("kde:d.bmp"));
    }
}

// The session's own desktop is in use: changes go straight to it, even when it later
// disappears (a restarting shell is not a reason to paint behind it).
void TstDesktopRedetect::firstChoiceIsNotProbedAgain()
{
    Session session;
    session.present = setOf(QStringLiteral("kde x11"));
    const auto wallpaper = start(session, {QStringLiteral("XDG_CURRENT_DESKTOP=KDE"), QStringLiteral("DISPLAY=:5")});
    QCOMPARE(wallpaper->kind(), DesktopKind::Kde);
    session.probed.clear();
    session.present.clear();
    QVERIFY(wallpaper->setWallpaper(QStringLiteral("a.bmp")));
    QVERIFY(wallpaper->setWallpaper(QStringLiteral("b.bmp")));
    QCOMPARE(session.probed, QStringList());
    QCOMPARE(session.changes, (QStringList{"kde:a.bmp", "kde:b.bmp"}));
}

// Only the candidates ranked above the one in use are asked again, and it keeps the changes.
void TstDesktopRedetect::fallbackStaysWhileNothingBetterComes()
{
    Session session;
    session.present = setOf(QStringLiteral("x11 portal"));
    const auto wallpaper = start(session, {QStringLiteral("XDG_CURRENT_DESKTOP=KDE"), QStringLiteral("DISPLAY=:5")});
    QCOMPARE(wallpaper->kind(), DesktopKind::X11Root);
    session.probed.clear();
    QVERIFY(wallpaper->setWallpaper(QStringLiteral("a.bmp")));
    QVERIFY(wallpaper->setWallpaper(QStringLiteral("b.bmp")));
    QCOMPARE(session.probed, (QStringList{"kde", "kde"}));
    QCOMPARE(session.changes, (QStringList{"x11:a.bmp", "x11:b.bmp"}));
}

// plasmashell comes up between two changes: the change's first question (the monitors, or
// the picture itself) finds it, and the rest of that change goes to it; pictures for
// monitors go to the back end that named them.
void TstDesktopRedetect::perMonitorCallsReachTheBackEnd_data()
{
    QTest::addColumn<QString>("call");
    QTest::addColumn<QStringList>("changes");

    QTest::newRow("monitors, then one picture each")
        << "each" << QStringList{"kde:monitors", "kde:each:kde-1=a.bmp 2"};
    QTest::newRow("placed by the desktop") << "placed" << QStringList{"kde:placed:a.bmp 3"};
    QTest::newRow("spanned") << "spanned" << QStringList{"kde:spanned:a.bmp"};
}

void TstDesktopRedetect::perMonitorCallsReachTheBackEnd()
{
    QFETCH(QString, call);
    QFETCH(QStringList, changes);

    Session session;
    session.present = setOf(QStringLiteral("x11"));
    const auto wallpaper = start(session, {QStringLiteral("XDG_CURRENT_DESKTOP=KDE"), QStringLiteral("DISPLAY=:5")});
    QVERIFY(!wallpaper->setsEachMonitor());
    QVERIFY(!wallpaper->placesPicture(PicturePosition::Tile));
    session.present << QStringLiteral("kde");
    if (call == QLatin1String("each")) {
        const QList<Monitor> monitors = wallpaper->monitors();
        QVERIFY(wallpaper->setsEachMonitor());
        QVERIFY(wallpaper->setMonitorWallpapers({MonitorWallpaper{monitors.value(0), QStringLiteral("a.bmp")}},
                                                PicturePosition::Stretch));
    } else if (call == QLatin1String("placed")) {
        QVERIFY(wallpaper->setWallpaper(QStringLiteral("a.bmp"), PicturePosition::Center));
    } else {
        QVERIFY(wallpaper->setSpannedWallpaper(QStringLiteral("a.bmp")));
    }
    QCOMPARE(session.changes, changes);
}

QTEST_GUILESS_MAIN(TstDesktopRedetect)
#include "tst_desktopredetect.moc"
