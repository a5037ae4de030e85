// SPDX-License-Identifier: GPL-3.0-or-later
// Linux: aligned_alloc, and transparent huge pages asked for with madvise.
#include "platform/LargeBuffer.h"

#include <cstdlib>

#include <sys/mman.h>

LargeBuffer::LargeBuffer(std::size_t bytes)
{
    const std::size_t size = wholePages(bytes);
    if (size == 0)
        return;
    m_data.reset(static_cast<unsigned char *>(std::aligned_alloc(kHugePage, size)));
#ifdef MADV_HUGEPAGE
    if (m_data)
        ::madvise(m_data.get(), size, MADV_HUGEPAGE);   // a hint; without it, small pages
#endif
}

void LargeBuffer::Release::operator()(unsigned char *block) const
{
    std::free(block);
}
