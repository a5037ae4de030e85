#pragma once
// Decodes a JPEG file and writes it as an uncompressed, bottom-up BMP.

#include <QString>

// Colour pictures become 24-bit BGR rows; greyscale ones 8-bit rows quantized to 236 grey
// levels with Floyd-Steinberg dithering and a 256-entry colour table. Four-component
// pictures fail. Throws EJpegError; dest is replaced only when the whole bitmap was written.
// A missing source does nothing.
void ConvertJpgToBmpFile(const QString &source, const QString &dest);
