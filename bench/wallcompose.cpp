// SPDX-License-Identifier: GPL-3.0-or-later
// wallcompose: one wallpaper change with a picture per monitor, for bench/compose.sh.
//
//   wallcompose compose DEST POSITION MONITORS PICTURE...
//       MONITORS is "WxH+X+Y,WxH+X+Y,...": each picture in turn is decoded, placed on its
//       monitor (fill, fit, stretch, center or tile) in the virtual screen's picture and
//       dropped; the virtual screen is then written to DEST as the bitmap.
//   wallcompose convert DEST JPEG...
//       each JPEG converted to DEST in turn, as changes of one picture are made.

#include "base/Errors.h"
#include "core/JpegToBmp.h"
#include "core/PictureToBmp.h"
#include "core/WallpaperComposer.h"

#include <QFile>
#include <QRegularExpression>

#include <cstdio>
#include <cstring>
#include <optional>

namespace {

int usage()
{
    std::fprintf(stderr, "usage: wallcompose compose DEST fill|fit|stretch|center|tile WxH+X+Y,... PICTURE...\n"
                         "       wallcompose convert DEST JPEG...\n");
    return 2;
}

std::optional<PicturePosition> positionNamed(const QString &name)
{
    const QStringList names{"fill", "fit", "stretch", "center", "tile"};
    const qsizetype index = names.indexOf(name);
    return index < 0 ? std::nullopt : std::optional(PicturePosition(index));
}

QList<QRect> monitorsOf(const QString &text)
{
    static const QRegularExpression geometry(QStringLiteral("^(\\d+)x(\\d+)\\+(-?\\d+)\\+(-?\\d+)$"));
    QList<QRect> monitors;
    for (const QString &part : text.split(',')) {
        const QRegularExpressionMatch m = geometry.match(part);
        if (!m.hasMatch())
            return {};
        monitors.append(QRect(m.captured(3).toInt(), m.captured(4).toInt(), m.captured(1).toInt(), m.captured(2).toInt()));
    }
    return monitors;
}

int compose(const QString &dest, PicturePosition position, const QList<QRect> &rects, const QStringList &pictures)
{
    QList<Monitor> monitors;
    for (const QRect &r : rects)
        monitors.append(Monitor{QString(), r, false});
    VirtualScreenPicture screen(virtualScreenOf(monitors), kMaxDecodedPictureBytes);
    if (screen.isNull()) {
        std::fprintf(stderr, "wallcompose: the virtual screen is too large\n");
        return 1;
    }
    for (qsizetype m = 0; m < rects.size(); ++m) {
        const QString &path = pictures[m % pictures.size()];
        const QImage picture = loadUprightPicture(path);
        if (picture.isNull()) {
            std::fprintf(stderr, "wallcompose: %s: cannot read\n", qPrintable(path));
            return 1;
        }
        screen.draw(rects[m], picture, position);
    }
    writeBitmapFile(screen.image(), dest);
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 4)
        return usage();
    const QString dest = QFile::decodeName(argv[2]);
    QStringList rest;
    for (int i = 3; i < argc; ++i)
        rest.append(QFile::decodeName(argv[i]));
    try {
        if (std::strcmp(argv[1], "convert") == 0) {
            for (const QString &jpeg : rest)
                convertJpegToBitmapFile(jpeg, dest);
            return 0;
        }
        if (std::strcmp(argv[1], "compose") != 0 || rest.size() < 3)
            return usage();
        const std::optional<PicturePosition> position = positionNamed(rest.takeFirst());
        const QList<QRect> monitors = monitorsOf(rest.takeFirst());
        if (!position || monitors.isEmpty())
            return usage();
        return compose(dest, *position, monitors, rest);
    } catch (const AppError &e) {
        std::fprintf(stderr, "wallcompose: %s\n", e.what());
        return 1;
    }
}
