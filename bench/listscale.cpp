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

#include "settings/XdgSessionStore.h"
#include "uConfig.h"
#include "uLocalPicFile.h"
#include "uWallPaper.h"
#include "wallpaper/DesktopWallpaper.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

class TNoDesktop final : public TDesktopWallpaper {
public:
    bool SetWallpaper(const QString &) override { return true; }
    QString Name() const override { return QStringLiteral("none"); }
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
    const qsizetype entries = TLocalPicFile::ReadListFile(fileName).size();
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
    SetConfig(std::make_unique<TConfig>(folder, folder + QStringLiteral("/lumiva-wallpaper"),
                                        std::make_unique<TXdgSessionStore>(folder + QStringLiteral("/config"))));
    GetConfig().SetRunTimes(1);

    const QString listFile = TLocalPicFile::FileName();
    const int runs = count <= 100000 ? 5 : 2;
    double saveMs = 0;
    {
        QStringList list;
        list.reserve(count);
        for (int i = 0; i < count; ++i)
            list << QStringLiteral("/home/user/Pictures/%1/Holiday by the lake/IMG_%2.jpg").arg(2000 + i % 25).arg(i, 7, 10, QLatin1Char('0'));
        saveMs = bestMs(runs, [&] { TLocalPicFile::WriteListFile(listFile, list); });
    }

    const double loadMs = bestMs(runs, [&] {
        if (TLocalPicFile::ReadListFile(listFile).size() != count)
            std::abort();
    });

    // The engine as the program holds it; a step costs the same wherever the cursor is.
    TNoDesktop desktop;
    TWallPaper engine(desktop);
    const double residentMb = memoryMb("VmRSS");
    GetConfig().SetCurrentIndex(count / 2);
    const int steps = 300;
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < steps; ++i)
        engine.NextPicture();
    const double stepUs = t.nsecsElapsed() / 1e3 / steps;

    std::printf("%d\t%lld\t%.1f\t%.1f\t%.1f\t%.0f\n", count, QFileInfo(listFile).size(), saveMs, loadMs,
                stepUs, residentMb);
    return 0;
}
