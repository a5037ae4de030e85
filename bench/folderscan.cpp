// SPDX-License-Identifier: GPL-3.0-or-later
// folderscan: how adding a folder scales (bench/folderscan.sh runs it and prints the table).
//
//   folderscan make DIR FILES FOLDERS   a tree of FILES files in FOLDERS folders, two levels
//                                       deep, one file in ten not a picture; prints the count
//                                       of pictures
//   folderscan scan DIR                 the folder walk alone; prints pictures, wall ms, CPU ms
//   folderscan gui DIR                  the picture settings dialog (offscreen) adds DIR the way
//                                       its button does; prints pictures, ms until they are in
//                                       the list, and the longest gap between two ticks of a
//                                       10 ms timer from the start until 1 s after that, and
//                                       when the progress window showed (-1: not at all)
//   folderscan gui-oneblock DIR         the same with all rows inserted at once and laid out in
//                                       one pass, as a plain QListWidget would

#include "bench/QuietServices.h"
#include "core/Config.h"
#include "core/PictureListFile.h"
#include "core/PictureFolderScan.h"
#include "core/WallpaperEngine.h"
#include "gui/DialogContext.h"
#include "gui/Services.h"
#include "gui/dialogs/PictureListBox.h"
#include "gui/dialogs/PictureListDialog.h"
#include "platform/linux/XdgSessionStore.h"
#include "platform/Utf8Codec.h"
#include "platform/wallpaper/DesktopWallpaper.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProgressDialog>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <limits>

namespace {

class NoDesktop final : public DesktopWallpaper {
public:
    bool setWallpaper(const QString &) override { return true; }
    QString name() const override { return QStringLiteral("none"); }
};

int make(const QString &root, int files, int folders)
{
    // Ten top folders, the rest below them; names as cameras and phones write them.
    static const char *const kSuffixes[] = {"jpg", "JPG", "jpeg", "png", "heic", "webp", "jpg", "jpg", "bmp", "txt"};
    int pictures = 0;
    for (int i = 0; i < files; ++i) {
        const int folder = i % folders;
        const QString dir = QStringLiteral("%1/%2/album %3").arg(root).arg(2000 + folder % 10).arg(folder);
        if (i < folders && !QDir().mkpath(dir))
            return 1;
        const char *suffix = kSuffixes[i % 10];
        QFile file(QStringLiteral("%1/IMG_%2.%3").arg(dir).arg(i).arg(QLatin1String(suffix)));
        if (!file.open(QIODevice::WriteOnly))
            return 1;
        pictures += qstrcmp(suffix, "txt") != 0;
    }
    std::printf("%d\n", pictures);
    return 0;
}

int scan(const QString &root)
{
    QElapsedTimer wall;
    wall.start();
    const std::clock_t cpu = std::clock();
    PictureFolderScan walker;
    const qsizetype found = walker.scan({root}).size();
    std::printf("%lld\t%.1f\t%.1f\n", static_cast<long long>(found), wall.nsecsElapsed() / 1e6,
                double(std::clock() - cpu) * 1000.0 / CLOCKS_PER_SEC);
    return 0;
}

int addInDialog(int argc, char *argv[], const QString &root, bool oneBlock)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir home;
    const QString folder = home.path();
    Config settings(folder, folder + QStringLiteral("/lumiva-wallpaper"),
                    std::make_unique<XdgSessionStore>(folder + QStringLiteral("/config")));
    settings.setRunTimes(1);
    const text::SystemUtf8Codecs codecs;
    const ProgramFiles files = ProgramFiles::in(folder);
    PictureListFile::writeListFile(files.pictureList, {});
    NoDesktop desktop;
    WallpaperEngine engine(desktop, settings, files, codecs);
    SilentPrompts prompts;
    NoShell shell;
    const DialogContext context{engine, settings, prompts, shell, [](qint64) {}};

    PictureListDialog dialog(context, nullptr);
    dialog.show();
    QApplication::processEvents();
    auto *list = dialog.findChild<PictureListBox *>(QStringLiteral("lbPicFile"));
    if (oneBlock) {
        dialog.appendChunk = std::numeric_limits<qsizetype>::max();
        list->setLayoutMode(QListView::SinglePass);
    }

    // The longest time the event loop did not come round, seen by a 10 ms timer.
    QElapsedTimer clock, sinceTick;
    qint64 longestGap = 0, doneAt = -1, progressShownAt = -1;
    QTimer tick;
    tick.setInterval(10);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        longestGap = std::max(longestGap, sinceTick.restart());
        const auto *progress = dialog.findChild<QProgressDialog *>();
        if (progressShownAt < 0 && progress && progress->isVisible())
            progressShownAt = clock.elapsed();
        if (doneAt < 0 && !dialog.isAddingFolders())
            doneAt = clock.elapsed();
        if (doneAt >= 0 && clock.elapsed() > doneAt + 1000)
            app.quit();
    });
    clock.start();
    sinceTick.start();
    tick.start();
    dialog.addPicturesIn({root});
    app.exec();
    std::printf("%d\t%lld\t%lld\t%lld\n", list->count(), doneAt, longestGap, progressShownAt);
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    const QByteArray mode = argc > 2 ? QByteArray(argv[1]) : QByteArray();
    if (mode == "make" && argc == 5)
        return make(QFile::decodeName(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]));
    if (mode == "scan" && argc == 3)
        return scan(QFile::decodeName(argv[2]));
    if ((mode == "gui" || mode == "gui-oneblock") && argc == 3)
        return addInDialog(argc, argv, QFile::decodeName(argv[2]), mode == "gui-oneblock");
    std::fprintf(stderr, "usage: folderscan make DIR FILES FOLDERS | scan DIR | gui DIR | gui-oneblock DIR\n");
    return 2;
}
