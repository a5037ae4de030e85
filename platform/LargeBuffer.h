// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A block of memory for one large picture, not zero-filled. It starts on a huge-page boundary
// and spans whole huge pages, and is asked for in huge pages where the system gives them to
// any program: touching a 4K photo's worth of small pages costs some six thousand page
// faults. One implementation per platform family.

#include <cstddef>
#include <memory>

class LargeBuffer {
public:
    // The huge page of x86-64 and arm64: the block's alignment and the unit of its size.
    static constexpr std::size_t kHugePage = std::size_t(2) << 20;

    // At least bytes long; data() is null when the system has not that much to give.
    explicit LargeBuffer(std::size_t bytes);

    unsigned char *data() const { return m_data.get(); }

private:
    // bytes rounded up to whole huge pages, at least one; 0 when that does not fit in a size_t.
    static constexpr std::size_t wholePages(std::size_t bytes)
    {
        if (bytes > std::size_t(-1) - (kHugePage - 1))
            return 0;
        return bytes == 0 ? kHugePage : (bytes + kHugePage - 1) / kHugePage * kHugePage;
    }

    struct Release {
        void operator()(unsigned char *block) const;
    };
    std::unique_ptr<unsigned char, Release> m_data;
};
