// SPDX-License-Identifier: GPL-3.0-or-later
// jpeg2bmp SOURCE DEST: runs the wallpaper's JPEG-to-BMP conversion on one file, so that
// bench/convert.sh can time it and compare its output with djpeg's.

#include "base/Errors.h"
#include "core/JpegToBmp.h"

#include <QFile>
#include <QFileInfo>

#include <cstdio>

int main(int argc, char *argv[])
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: jpeg2bmp SOURCE DEST\n");
        return 2;
    }
    const QString source = QFile::decodeName(argv[1]);
    const QString dest = QFile::decodeName(argv[2]);
    // The conversion quietly skips a missing source; here that is a failure to report.
    if (!QFileInfo(source).isFile()) {
        std::fprintf(stderr, "jpeg2bmp: %s: no such file\n", argv[1]);
        return 1;
    }
    try {
        convertJpegToBitmapFile(source, dest);
    } catch (const AppError &e) {
        std::fprintf(stderr, "jpeg2bmp: %s\n", e.what());
        return 1;
    }
    return 0;
}
