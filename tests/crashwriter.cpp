// crashwriter DIR JPEG0 JPEG1: saves "Wallpaper.ini", "PictureList.xml" and "Wallpaper.bmp"
// in DIR over and over, with the two versions of tests/CrashVersions.h in turn, through the
// program's own code, until it is killed. tst_crashsafety kills it at random moments.

#include "tests/CrashVersions.h"
#include "platform/linux/XdgSessionStore.h"
#include "core/uConfig.h"
#include "core/uJpegToBmp.h"
#include "core/uLocalPicFile.h"

#include <QFile>

#include <cstdio>

int main(int argc, char *argv[])
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: crashwriter DIR JPEG0 JPEG1\n");
        return 2;
    }
    const QString dir = QFile::decodeName(argv[1]);
    const QString jpegs[] = {QFile::decodeName(argv[2]), QFile::decodeName(argv[3])};
    SetConfig(std::make_unique<TConfig>(dir, dir + QStringLiteral("/lumiva-wallpaper"),
                                        std::make_unique<TXdgSessionStore>(dir + QStringLiteral("/config"))));
    const QStringList lists[] = {crashversions::PictureList(0), crashversions::PictureList(1)};
    TLocalPicFile pictures(TLocalPicFile::TEmptyStart{});
    // "ready" once saving starts, a dot after each round: the test times its kills by them.
    std::fputs("ready\n", stdout);
    std::fflush(stdout);
    for (unsigned round = 0;; ++round) {
        const int version = int(round % 2);
        GetConfig().SetCurrentIndex(crashversions::CurrentIndex(version));
        pictures.SavePicList(lists[version]);
        ConvertJpgToBmpFile(jpegs[version], GetConfig().FAppPath + QStringLiteral("Wallpaper.bmp"));
        std::fputc('.', stdout);
        std::fflush(stdout);
    }
}
