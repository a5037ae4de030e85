// SPDX-License-Identifier: GPL-3.0-or-later
// listscale N FOLDER: how the picture list scales. Writes a list of N entries to
// FOLDER/PictureList.xml through the program's code and prints, as one tab-separated line:
//   N, file bytes, save ms, load ms, step us, resident MB after loading
// Save and load are the best of several runs; a step is the engine's step forward (cursor
// read and written in Wallpaper.ini, the entry looked up, its file checked), averaged over
// many steps.
//
// listscale --load FILE: loads the list once in a fresh process and prints its entries and
// the process's peak resident MB: the memory loading costs, apart from saving.
//
// bench/scale.sh runs both for each size and prints the table.

#include "platform/linux/XdgSessionStore.h"
#include "core/Config.h"
#include "core/PictureListFile.h"
#include "core/WallpaperEngine.h"
#include "platform/wallpaper/DesktopWallpaper.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

class NoDesktop final : public DesktopWallpaper {
public:
    bool setWallpaper(const QString &) override { return true; }
    QString name() const override { return QStringLiteral("none"); }
};

// VmRSS or VmHWM of this process, in MB.
double memoryMb(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray key = QByteArray(field) + ':';
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return -1;
}

template <typename F>
double bestMs(int runs, F &&step)
{
    double best = 1e300;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        step();
        best = std::min(best, t.nsecsElapsed() / 1e6);
    }
    return best;
}

} // namespace

int loadOnly(const QString &fileName)
{
    const qsizetype entries = PictureListFile::readListFile(fileName).size();
    std::printf("%lld\t%.0f\n", static_cast<long long>(entries), memoryMb("VmHWM"));
    return 0;
}

int main(int argc, char *argv[])
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: listscale N FOLDER | listscale --load FILE\n");
        return 2;
    }
    if (qstrcmp(argv[1], "--load") == 0)
        return loadOnly(QFile::decodeName(argv[2]));
    const int count = std::atoi(argv[1]);
    const QString folder = QFile::decodeName(argv[2]);
    Config settings(folder, folder + QStringLiteral("/lumiva-wallpaper"),
                    std::make_unique<XdgSessionStore>(folder + QStringLiteral("/config")));
    settings.setRunTimes(1);
    const ProgramFiles files = ProgramFiles::in(folder);
    const text::SystemUtf8Codecs codecs;

    const QString listFile = files.pictureList;
    const int runs = count <= 100000 ? 5 : 2;
    double saveMs = 0;
    {
        QStringList list;
        list.reserve(count);
        for (int i = 0; i < count; ++i)
            list << QStringLiteral("/home/user/Pictures/%1/Holiday by the lake/IMG_%2.jpg").arg(2000 + i % 25).arg(i, 7, 10, QLatin1Char('0'));
        saveMs = bestMs(runs, [&] { PictureListFile::writeListFile(listFile, list); });
    }

    const double loadMs = bestMs(runs, [&] {
        if (PictureListFile::readListFile(listFile).size() != count)
            std::abort();
    });

    // The engine as the program holds it; a step costs the same wherever the cursor is.
    NoDesktop desktop;
    WallpaperEngine engine(desktop, settings, files, codecs);
    const double residentMb = memoryMb("VmRSS");
    settings.setCurrentIndex(count / 2);
    const int steps = 300;
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < steps; ++i)
        engine.nextPicture();
    const double stepUs = t.nsecsElapsed() / 1e3 / steps;

    std::printf("%d\t%lld\t%.1f\t%.1f\t%.1f\t%.0f\n", count, QFileInfo(listFile).size(), saveMs, loadMs,
                stepUs, residentMb);
    return 0;
}
