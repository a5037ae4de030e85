// SPDX-License-Identifier: GPL-3.0-or-later
// picture2bmp SOURCE DEST: runs the wallpaper's conversion of a PNG, GIF, TIFF, WebP, HEIC or
// AVIF picture to BMP on one file, so that bench/pictures.sh can time it beside each
// format's own decoder.

#include "base/Errors.h"
#include "core/PictureToBmp.h"

#include <QFile>
#include <QFileInfo>

#include <cstdio>

int main(int argc, char *argv[])
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: picture2bmp SOURCE DEST\n");
        return 2;
    }
    const QString source = QFile::decodeName(argv[1]);
    const QString dest = QFile::decodeName(argv[2]);
    // The conversion quietly skips a missing source; here that is a failure to report.
    if (!QFileInfo(source).isFile()) {
        std::fprintf(stderr, "picture2bmp: %s: no such file\n", argv[1]);
        return 1;
    }
    try {
        convertPictureToBitmapFile(source, dest);
    } catch (const AppError &e) {
        std::fprintf(stderr, "picture2bmp: %s\n", e.what());
        return 1;
    }
    return 0;
}
