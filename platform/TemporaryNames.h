// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How the whole-file writer names its temporaries, and what each platform's writer supplies for
// finding and removing the ones a crash left: shared by AtomicFile's platform halves.

#include <QLatin1String>
#include <QString>

namespace fs::temporary {

// A temporary is its target's name, this, and kLetterCount of the platform's letters.
inline constexpr QLatin1String kInfix(".tmp-");
inline constexpr qsizetype kLetterCount = 6;

// The letters the platform's writer draws from (mkostemp's on POSIX).
QLatin1String letters();

// Removes path when it is a regular file: never a link, a folder or anything else. True when
// it went.
bool removeRegularFile(const QString &path);

} // namespace fs::temporary
