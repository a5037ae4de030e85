// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/WallpaperComposer.h"

#include "base/Errors.h"
#include "core/BitmapFile.h"
#include "core/LargeImage.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Every picture placed here is 24-bit in a bitmap's own byte order, so that a row goes into
// the file as it is.
constexpr QImage::Format kPlacedFormat = QImage::Format_BGR888;
// Source rows are converted, and bitmap rows written, in bands of about this size: never a
// converted copy of a whole picture.
constexpr std::size_t kBandBytes = 256 * 1024;
// fitBackground looks at about this many pixels, spread evenly over the picture.
constexpr quint64 kBackgroundSamples = 1 << 16;
// Fit's background is the picture's average colour at this fraction of its brightness: dark
// enough to leave the picture in front, still of the picture's hue.
constexpr double kBackgroundBrightness = 0.25;

// The fuzzing build traces every comparison for coverage; in the per-pixel loops that
// tracing costs minutes on a large picture and guides nothing.
#if defined(__clang__)
#define PIXEL_LOOP_WITHOUT_COVERAGE __attribute__((no_sanitize("coverage")))
#else
#define PIXEL_LOOP_WITHOUT_COVERAGE
#endif

int bandRows(int width, int bytesPerPixel)
{
    return int(std::max<std::size_t>(1, kBandBytes / (std::size_t(std::max(width, 1)) * std::size_t(bytesPerPixel))));
}

bool isPremultiplied32(QImage::Format format)
{
    return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32_Premultiplied;
}

// Rows top to top + count - 1 of picture as 32-bit colour laid over black (premultiplied):
// the picture's own rows when it is held so, a converted band otherwise.
QImage rowsAs32(const QImage &picture, int top, int count)
{
    QImage band(picture.constScanLine(top), picture.width(), count, picture.bytesPerLine(), picture.format());
    if (isPremultiplied32(picture.format()))
        return band;
    band.setColorTable(picture.colorTable());
    return band.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

PIXEL_LOOP_WITHOUT_COVERAGE void putRow(uchar *to, const QRgb *from, int count)
{
    for (int x = 0; x < count; ++x, to += 3) {
        to[0] = uchar(qBlue(from[x]));
        to[1] = uchar(qGreen(from[x]));
        to[2] = uchar(qRed(from[x]));
    }
}

// Copies the part from of picture to the placed image target with its top left at to; both
// rectangles lie inside their images.
void copyPart(const QImage &picture, QRect from, QImage &target, QPoint to)
{
    if (from.isEmpty())
        return;
    if (picture.format() == kPlacedFormat) {
        for (int y = 0; y < from.height(); ++y)
            std::memcpy(target.scanLine(to.y() + y) + 3 * to.x(),
                        picture.constScanLine(from.top() + y) + 3 * from.left(), std::size_t(from.width()) * 3);
        return;
    }
    const int rowsPerBand = bandRows(picture.width(), 4);
    for (int top = from.top(); top <= from.bottom(); top += rowsPerBand) {
        const int count = std::min(rowsPerBand, from.bottom() + 1 - top);
        const QImage band = rowsAs32(picture, top, count);
        for (int j = 0; j < count; ++j)
            putRow(target.scanLine(to.y() + top - from.top() + j) + 3 * to.x(),
                   reinterpret_cast<const QRgb *>(band.constScanLine(j)) + from.left(), from.width());
    }
}

PIXEL_LOOP_WITHOUT_COVERAGE void fillRect(QImage &target, QRect rect, QRgb colour)
{
    rect &= target.rect();
    if (rect.isEmpty())
        return;
    const uchar pixel[3] = {uchar(qBlue(colour)), uchar(qGreen(colour)), uchar(qRed(colour))};
    uchar *first = target.scanLine(rect.top()) + 3 * rect.left();
    for (int x = 0; x < rect.width(); ++x)
        std::memcpy(first + 3 * x, pixel, 3);
    for (int y = rect.top() + 1; y <= rect.bottom(); ++y)
        std::memcpy(target.scanLine(y) + 3 * rect.left(), first, std::size_t(rect.width()) * 3);
}

// Fills area outside inner (which lies inside it) with colour.
void fillAround(QImage &target, QRect area, QRect inner, QRgb colour)
{
    if (inner.isEmpty()) {
        fillRect(target, area, colour);
        return;
    }
    fillRect(target, QRect(area.left(), area.top(), area.width(), inner.top() - area.top()), colour);
    fillRect(target, QRect(QPoint(area.left(), inner.bottom() + 1), area.bottomRight()), colour);
    fillRect(target, QRect(QPoint(area.left(), inner.top()), QPoint(inner.left() - 1, inner.bottom())), colour);
    fillRect(target, QRect(QPoint(inner.right() + 1, inner.top()), QPoint(area.right(), inner.bottom())), colour);
}

// The part of picture, without copying its pixels where its format allows.
QImage partOf(const QImage &picture, QRect part)
{
    if (part == picture.rect())
        return picture;
    if (picture.depth() < 8)
        return picture.copy(part);
    QImage view(picture.constScanLine(part.top()) + std::size_t(part.left()) * std::size_t(picture.depth() / 8),
                part.width(), part.height(), picture.bytesPerLine(), picture.format());
    view.setColorTable(picture.colorTable());
    return view;
}

// picture (or its part) at exactly size; Qt's smooth scaling only when the size changes.
QImage scaledTo(const QImage &picture, QSize size)
{
    return picture.size() == size ? picture
                                  : picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// Puts picture whole, at size, centred in area.
void putCentred(const QImage &picture, QSize size, QImage &target, QRect area)
{
    const QImage scaled = scaledTo(picture, size);
    const QPoint at(area.left() + (area.width() - size.width()) / 2, area.top() + (area.height() - size.height()) / 2);
    copyPart(scaled, scaled.rect(), target, at);
}

// Cover: the centred part of the picture with the area's proportions, scaled to the area, so
// that only that part is ever scaled.
void placeFill(const QImage &picture, QImage &target, QRect area)
{
    const qint64 w = picture.width(), h = picture.height();
    QSize part{int(w), int(h)};
    if (w * area.height() > qint64(area.width()) * h)   // wider than the monitor
        part.setWidth(int(std::clamp<qint64>((qint64(area.width()) * h + area.height() / 2) / area.height(), 1, w)));
    else
        part.setHeight(int(std::clamp<qint64>((qint64(area.height()) * w + area.width() / 2) / area.width(), 1, h)));
    const QRect crop(QPoint(int(w - part.width()) / 2, int(h - part.height()) / 2), part);
    putCentred(partOf(picture, crop), area.size(), target, area);
}

void placeFit(const QImage &picture, QImage &target, QRect area)
{
    const QSize size = picture.size().scaled(area.size(), Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    const QPoint at(area.left() + (area.width() - size.width()) / 2, area.top() + (area.height() - size.height()) / 2);
    fillAround(target, area, QRect(at, size), fitBackground(picture));
    putCentred(picture, size, target, area);
}

void placeCenter(const QImage &picture, QImage &target, QRect area)
{
    // Where the picture's top left falls (left of or above the area when it is larger).
    const QPoint origin(area.left() + (area.width() - picture.width()) / 2,
                        area.top() + (area.height() - picture.height()) / 2);
    const QRect shown = QRect(origin, picture.size()) & area;
    fillAround(target, area, shown, qRgb(0, 0, 0));
    copyPart(picture, shown.translated(-origin), target, shown.topLeft());
}

// The first row of tiles is drawn from the picture; every row below it is a copy of the row
// one picture height above.
void placeTile(const QImage &picture, QImage &target, QRect area)
{
    const int firstRows = std::min(picture.height(), area.height());
    for (int x = area.left(); x <= area.right(); x += picture.width()) {
        const QRect part(0, 0, std::min(picture.width(), area.right() + 1 - x), firstRows);
        copyPart(picture, part, target, QPoint(x, area.top()));
    }
    const std::size_t rowBytes = std::size_t(area.width()) * 3;
    for (int y = area.top() + firstRows; y <= area.bottom(); ++y)
        std::memcpy(target.scanLine(y) + 3 * area.left(), target.constScanLine(y - picture.height()) + 3 * area.left(),
                    rowBytes);
}

// Places picture into area of target (a placed image), which it covers whole.
void placeInto(const QImage &picture, QImage &target, QRect area, PicturePosition position)
{
    if (area.isEmpty())
        return;
    if (picture.isNull()) {
        fillRect(target, area, qRgb(0, 0, 0));
        return;
    }
    switch (position) {
    case PicturePosition::Fill: placeFill(picture, target, area); return;
    case PicturePosition::Fit: placeFit(picture, target, area); return;
    case PicturePosition::Stretch: putCentred(picture, area.size(), target, area); return;
    case PicturePosition::Center: placeCenter(picture, target, area); return;
    case PicturePosition::Tile: placeTile(picture, target, area); return;
    }
    placeFill(picture, target, area);
}

// Bitmap rows top to top + count - 1 into batch, bottom-up like the file.
void fillBatch(const QImage &image, int top, int count, std::size_t stride, uchar *batch)
{
    const std::size_t rowBytes = std::size_t(image.width()) * 3;
    if (image.format() == kPlacedFormat) {
        for (int j = 0; j < count; ++j)
            std::memcpy(batch + std::size_t(count - 1 - j) * stride, image.constScanLine(top + j), rowBytes);
        return;
    }
    const QImage band = rowsAs32(image, top, count);
    for (int j = 0; j < count; ++j)
        putRow(batch + std::size_t(count - 1 - j) * stride, reinterpret_cast<const QRgb *>(band.constScanLine(j)),
               image.width());
}

} // namespace

QImage placePicture(const QImage &picture, QSize monitorSize, PicturePosition position)
{
    if (monitorSize.isEmpty())
        return {};
    QImage placed(monitorSize, kPlacedFormat);
    if (!placed.isNull())
        placeInto(picture, placed, placed.rect(), position);
    return placed;
}

QRgb fitBackground(const QImage &picture)
{
    if (picture.isNull())
        return qRgb(0, 0, 0);
    const quint64 pixels = quint64(picture.width()) * quint64(picture.height());
    const int step = std::max(1, int(std::sqrt(double(pixels) / double(kBackgroundSamples))));
    quint64 red = 0, green = 0, blue = 0, count = 0;
    for (int y = step / 2; y < picture.height(); y += step) {
        const QImage row = rowsAs32(picture, y, 1);
        const auto *line = reinterpret_cast<const QRgb *>(row.constScanLine(0));
        for (int x = step / 2; x < picture.width(); x += step, ++count) {
            red += uint(qRed(line[x]));
            green += uint(qGreen(line[x]));
            blue += uint(qBlue(line[x]));
        }
    }
    const auto dark = [count](quint64 sum) { return int(std::lround(double(sum) / double(count) * kBackgroundBrightness)); };
    return qRgb(dark(red), dark(green), dark(blue));
}

VirtualScreenPicture::VirtualScreenPicture(QRect virtualScreen, quint64 maxBytes) : m_screen(virtualScreen)
{
    if (virtualScreen.isEmpty())
        return;
    const quint64 stride = (quint64(virtualScreen.width()) * 3 + 3) & ~quint64(3);
    if (stride * quint64(virtualScreen.height()) > maxBytes)
        return;
    // In huge pages: a virtual screen of two 4K monitors is 50 MB, twelve thousand faults
    // of small pages.
    m_image = largeImage(virtualScreen.size(), kPlacedFormat);
    if (!m_image.isNull())
        m_image.fill(Qt::black);
}

void VirtualScreenPicture::draw(QRect monitor, const QImage &picture, PicturePosition position)
{
    if (m_image.isNull() || monitor.isEmpty())
        return;
    const QRect area = monitor.translated(-m_screen.topLeft());
    if (m_image.rect().contains(area)) {
        placeInto(picture, m_image, area, position);
        return;
    }
    // A monitor outside the box it was given: only its part inside shows, placed as on the
    // whole monitor.
    const QRect shown = area & m_image.rect();
    if (shown.isEmpty())
        return;
    const QImage placed = placePicture(picture, area.size(), position);
    copyPart(placed, shown.translated(-area.topLeft()), m_image, shown.topLeft());
}

QRect virtualScreenOf(const QList<Monitor> &monitors)
{
    QRect box;
    for (const Monitor &monitor : monitors)
        box |= monitor.geometry;
    return box;
}

QList<int> assignPictures(const QList<Monitor> &monitors, const QList<QSize> &pictureSizes)
{
    if (pictureSizes.isEmpty())
        return {};
    QList<int> assigned(monitors.size(), -1);
    QList<bool> taken(pictureSizes.size(), false);
    const auto take = [&](qsizetype m, qsizetype picture) {
        assigned[m] = int(picture);
        taken[picture] = true;
    };
    qsizetype nextPortrait = 0;
    for (qsizetype m = 0; m < monitors.size(); ++m) {
        if (!monitors[m].isPortrait())
            continue;
        while (nextPortrait < pictureSizes.size() && pictureSizes[nextPortrait].height() <= pictureSizes[nextPortrait].width())
            ++nextPortrait;
        if (nextPortrait < pictureSizes.size())
            take(m, nextPortrait++);
    }
    qsizetype next = 0, reused = 0;
    for (qsizetype m = 0; m < monitors.size(); ++m) {
        if (assigned[m] >= 0)
            continue;
        while (next < pictureSizes.size() && taken[next])
            ++next;
        if (next < pictureSizes.size())
            take(m, next);
        else
            assigned[m] = int(reused++ % pictureSizes.size());
    }
    return assigned;
}

void writeBitmapFile(const QImage &image, const QString &dest)
{
    if (image.isNull())
        throw PictureError(QStringLiteral("%1: no picture to write").arg(dest));
    const BmpLayout layout = bitmapLayout(quint64(image.width()), quint64(image.height()), 24, 0, dest);
    checkFreeSpace(dest, layout.fileSize);
    BitmapFileWriter out(dest);
    const std::vector<unsigned char> headers = bitmapHeaders(layout);
    out.writeAt(headers.data(), headers.size(), 0);
    const int height = int(layout.height);
    const int batchRows = std::min(height, int(std::max<std::size_t>(1, kBandBytes / layout.stride)));
    std::vector<uchar> batch(std::size_t(batchRows) * layout.stride, 0); // padding stays zero
    for (int top = 0; top < height; top += batchRows) {
        const int count = std::min(batchRows, height - top);
        fillBatch(image, top, count, layout.stride, batch.data());
        out.writeAt(batch.data(), std::size_t(count) * layout.stride,
                    layout.pixelOffset + quint64(height - top - count) * layout.stride);
    }
    out.commit();
}
