// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/LargeImage.h"

#include "platform/LargeBuffer.h"

#include <memory>

QImage largeImage(QSize size, QImage::Format format)
{
    if (size.isEmpty())
        return {};
    const int depth = QImage::toPixelFormat(format).bitsPerPixel();
    const qsizetype stride = ((qsizetype(size.width()) * depth + 31) >> 5) << 2;
    auto buffer = std::make_unique<LargeBuffer>(std::size_t(stride) * std::size_t(size.height()));
    if (!buffer->data())
        return {};
    // The image owns the buffer from here and releases it with its last copy.
    QImage image(buffer->data(), size.width(), size.height(), stride, format,
                 [](void *block) { delete static_cast<LargeBuffer *>(block); }, buffer.get());
    if (!image.isNull())
        buffer.release();
    return image;
}
