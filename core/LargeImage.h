// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Images of whole large pictures, in huge pages where the system gives them: touching a 4K
// photo's worth of small pages costs some six thousand page faults.

#include <QImage>
#include <QSize>

// An image of size in format, not filled, with Qt's row alignment; null when the memory is
// not there. The image owns its buffer and releases it with its last copy.
QImage largeImage(QSize size, QImage::Format format);
