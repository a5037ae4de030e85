// The back end picked again while it is a fallback: a desktop whose shell comes up after
// the program still gets the pictures, and once the session's first choice is in use
// nothing is probed any more.

#include "wallpaper/RedetectingWallpaper.h"

#include <QSet>
#include <QtTest>

namespace {

// The session's services as the probe sees them, and what each back end was handed.
struct TSession {
    QSet<QString> present;
    QStringList probed;
    QStringList changes;   // "kind:file"

    bool Probe(TDesktopKind kind)
    {
        probed << DesktopKindName(kind);
        return present.contains(DesktopKindName(kind));
    }
};

class TLoggingDesktop final : public TDesktopWallpaper {
public:
    TLoggingDesktop(QString name, QStringList &log)
        : FName(std::move(name))
        , FLog(log)
    {
    }
    bool SetWallpaper(const QString &file) override
    {
        FLog << FName + QLatin1Char(':') + file;
        return true;
    }
    QString Name() const override { return FName; }

private:
    QString FName;
    QStringList &FLog;
};

TEnvironment EnvironmentOf(const QStringList &assignments)
{
    TEnvironment env;
    for (const QString &a : assignments)
        env.insert(a.section(QLatin1Char('='), 0, 0), a.section(QLatin1Char('='), 1));
    return env;
}

std::unique_ptr<TRedetectingWallpaper> Start(TSession &session, const QStringList &env)
{
    return std::make_unique<TRedetectingWallpaper>(
        EnvironmentOf(env), [&session](TDesktopKind kind) { return session.Probe(kind); },
        [&session](TDesktopKind kind) {
            return std::make_unique<TLoggingDesktop>(DesktopKindName(kind), session.changes);
        });
}

QSet<QString> SetOf(const QString &names)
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

    TSession session;
    session.present = SetOf(atStart);
    const auto wallpaper = Start(session, env);
    QVERIFY(wallpaper->SetWallpaper(QStringLiteral("a.bmp")));
    session.present = SetOf(later);
    QVERIFY(wallpaper->SetWallpaper(QStringLiteral("b.bmp")));
    QVERIFY(wallpaper->SetWallpaper(QStringLiteral("c.bmp")));
    QCOMPARE(session.changes, changes);
    QCOMPARE(wallpaper->Name(), changes.last().section(QLatin1Char(':'), 0, 0));

    // Still second best: the first name, when it comes, takes over.
    if (wallpaper->Kind() == TDesktopKind::Xfce) {
        session.present << QStringLiteral("kde");
        QVERIFY(wallpaper->SetWallpaper(QStringLiteral("d.bmp")));
        QCOMPARE(session.changes.last(), QStringLiteral("kde:d.bmp"));
    }
}

// The session's own desktop is in use: changes go straight to it, even when it later
// disappears (a restarting shell is not a reason to paint behind it).
void TstDesktopRedetect::firstChoiceIsNotProbedAgain()
{
    TSession session;
    session.present = SetOf(QStringLiteral("kde x11"));
    const auto wallpaper = Start(session, {QStringLiteral("XDG_CURRENT_DESKTOP=KDE"), QStringLiteral("DISPLAY=:5")});
    QCOMPARE(wallpaper->Kind(), TDesktopKind::Kde);
    session.probed.clear();
    session.present.clear();
    QVERIFY(wallpaper->SetWallpaper(QStringLiteral("a.bmp")));
    QVERIFY(wallpaper->SetWallpaper(QStringLiteral("b.bmp")));
    QCOMPARE(session.probed, QStringList());
    QCOMPARE(session.changes, (QStringList{"kde:a.bmp", "kde:b.bmp"}));
}

// Only the candidates ranked above the one in use are asked again, and it keeps the changes.
void TstDesktopRedetect::fallbackStaysWhileNothingBetterComes()
{
    TSession session;
    session.present = SetOf(QStringLiteral("x11 portal"));
    const auto wallpaper = Start(session, {QStringLiteral("XDG_CURRENT_DESKTOP=KDE"), QStringLiteral("DISPLAY=:5")});
    QCOMPARE(wallpaper->Kind(), TDesktopKind::X11Root);
    session.probed.clear();
    QVERIFY(wallpaper->SetWallpaper(QStringLiteral("a.bmp")));
    QVERIFY(wallpaper->SetWallpaper(QStringLiteral("b.bmp")));
    QCOMPARE(session.probed, (QStringList{"kde", "kde"}));
    QCOMPARE(session.changes, (QStringList{"x11:a.bmp", "x11:b.bmp"}));
}

QTEST_GUILESS_MAIN(TstDesktopRedetect)
#include "tst_desktopredetect.moc"
