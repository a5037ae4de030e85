// SPDX-License-Identifier: GPL-3.0-or-later
// remotenext: the command line's --next round trip against the menu's "下一个"
// (bench/remote.sh runs it on a private session bus and prints the table).
//
//   remotenext PROGRAM RUNS   a tray window (offscreen, no tray icon) on a list of bitmaps,
//                             its bus object under the program's name; RUNS times each:
//                             "cli": from starting `PROGRAM --next` until the desktop is
//                             asked to change, "menu": from triggering the menu item in this
//                             process until then. Prints one line per path: median, spread
//                             (min, 10th and 90th percentile, max) in milliseconds.

#include "bench/QuietServices.h"
#include "core/Config.h"
#include "core/PictureListFile.h"
#include "gui/Services.h"
#include "gui/TrayWindow.h"
#include "platform/linux/ControlBusObject.h"
#include "platform/linux/SingleInstance.h"
#include "platform/linux/XdgSessionStore.h"
#include "platform/wallpaper/DesktopWallpaper.h"

#include <QAction>
#include <QApplication>
#include <QDBusConnection>
#include <QElapsedTimer>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

namespace {

// The desktop back end: notes when it is asked, does nothing else.
class StampingDesktop final : public DesktopWallpaper {
public:
    explicit StampingDesktop(const QElapsedTimer &clock) : m_clock(clock) {}
    bool setWallpaper(const QString &) override
    {
        asked = m_clock.nsecsElapsed();
        return true;
    }
    QString name() const override { return QStringLiteral("stamping"); }

    std::optional<qint64> asked;

private:
    const QElapsedTimer &m_clock;
};

double percentile(std::vector<double> sorted, double p)
{
    const auto at = static_cast<size_t>(p * static_cast<double>(sorted.size() - 1) + 0.5);
    return sorted[std::min(at, sorted.size() - 1)];
}

void report(const char *path, std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    std::printf("%s runs %zu median %.2f min %.2f p10 %.2f p90 %.2f max %.2f\n", path, ms.size(),
                percentile(ms, 0.5), ms.front(), percentile(ms, 0.1), percentile(ms, 0.9), ms.back());
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: remotenext PROGRAM RUNS\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString program = QString::fromLocal8Bit(argv[1]);
    const int runs = QString::fromLocal8Bit(argv[2]).toInt();

    QTemporaryDir home;
    const QString folder = home.path() + QLatin1Char('/');
    QStringList list;
    for (const char *name : {"a", "b", "c"}) {
        QImage picture(1920, 1080, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        list << folder + QLatin1String(name) + QStringLiteral(".bmp");
        picture.save(list.last(), "BMP");
    }
    Config settings(folder, folder + QStringLiteral("lumiva-wallpaper"),
                    std::make_unique<XdgSessionStore>(folder + QStringLiteral("config")));
    settings.setRunTimes(5);
    PictureListFile::writeListFile(ProgramFiles::in(folder).pictureList, list);

    QElapsedTimer clock;
    clock.start();
    auto desktop = std::make_unique<StampingDesktop>(clock);
    StampingDesktop &stamps = *desktop;
    TrayWindowParts parts;
    parts.desktop = std::move(desktop);
    parts.prompts = std::make_unique<SilentPrompts>();
    parts.shell = std::make_unique<NoShell>();
    parts.balloons = std::make_unique<NoBalloons>();
    parts.withTrayIcon = false;
    TrayWindow window(settings, std::move(parts));
    window.start();

    ControlBusObject control([] {}, [&window](RemoteCommand command) { return window.runCommand(command); });
    if (!control.registerOnBus() ||
        !QDBusConnection::sessionBus().registerService(QString::fromLatin1(SingleInstance::kBusName))) {
        std::fprintf(stderr, "remotenext: cannot offer the commands on the session bus\n");
        return 1;
    }
    auto *next = window.findChild<QAction *>(QStringLiteral("nextItem"));

    // Until the desktop is asked, turning this process's event loop (which answers the bus).
    const auto waitForChange = [&stamps] {
        QElapsedTimer bound;
        bound.start();
        while (!stamps.asked && bound.elapsed() < 30000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        return stamps.asked.has_value();
    };

    std::vector<double> cli, menu;
    for (int run = 0; run < runs; ++run) {
        stamps.asked.reset();
        QProcess client;
        const qint64 start = clock.nsecsElapsed();
        client.start(program, {QStringLiteral("--next")});
        if (!waitForChange()) {
            std::fprintf(stderr, "remotenext: --next did not reach the desktop\n");
            return 1;
        }
        cli.push_back(static_cast<double>(*stamps.asked - start) / 1e6);
        client.waitForFinished(30000);
        if (client.exitCode() != 0) {
            std::fprintf(stderr, "remotenext: --next ended with %d: %s\n", client.exitCode(),
                         client.readAllStandardError().constData());
            return 1;
        }

        stamps.asked.reset();
        const qint64 menuStart = clock.nsecsElapsed();
        next->trigger();
        if (!stamps.asked)
            return 1;
        menu.push_back(static_cast<double>(*stamps.asked - menuStart) / 1e6);
    }
    report("cli", cli);
    report("menu", menu);
    return 0;
}
