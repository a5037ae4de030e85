// SPDX-License-Identifier: GPL-3.0-or-later
// Windows: large pages are only for a process holding SeLockMemoryPrivilege, so the block is
// aligned like everywhere else and gets small pages. MinGW's C library has no aligned_alloc,
// and its aligned blocks have a free of their own.
#include "platform/LargeBuffer.h"

#include <malloc.h>

LargeBuffer::LargeBuffer(std::size_t bytes)
{
    const std::size_t size = wholePages(bytes);
    if (size == 0)
        return;
    m_data.reset(static_cast<unsigned char *>(::_aligned_malloc(size, kHugePage)));
}

void LargeBuffer::Release::operator()(unsigned char *block) const
{
    ::_aligned_free(block);
}
