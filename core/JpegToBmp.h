#pragma once
// Decodes a JPEG file and writes it as an uncompressed, bottom-up BMP.

#include <QString>

// Colour pictures become 24-bit BGR rows; greyscale ones 8-bit rows quantized to 236 grey
// levels with Floyd-Steinberg dithering and a 256-entry colour table. Four-component
// pictures fail, and so do truncated or damaged ones and pictures whose bitmap would not
// fit the format's 32-bit size fields. Throws JpegError; dest is replaced only when the
// whole bitmap was written, and is left as it was otherwise. A missing source does nothing.
void convertJpegToBitmapFile(const QString &source, const QString &dest);
