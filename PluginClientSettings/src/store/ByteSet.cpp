/*
 * Finds or counts the bytes of a text that belong to a small set. The constructor records the set
 * twice: as a table for looking up a single byte, and as sixteen-byte patterns for comparing whole
 * blocks. With SSE2, both searches take blocks of sixteen first and leave the fewer than sixteen
 * bytes at the end to the table; without it, the table does all the work.
 */
#include "store/ByteSet.h"

#include <QtAlgorithms>

#include <algorithm>
#include <cstring>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define CLIENTSETTINGS_SSE2 1
#endif

ByteSet::ByteSet(std::initializer_list<char> members)
{
    Q_ASSERT(members.size() > 0 && members.size() <= kMostMembers);
    int slot = 0;
    for (const char ch : members) {
        m_contains[static_cast<unsigned char>(ch)] = true;
        std::memset(m_repeated[slot++], ch, sizeof m_repeated[0]);
    }
    for (; slot < kMostMembers; ++slot)
        std::memcpy(m_repeated[slot], m_repeated[0], sizeof m_repeated[0]);
}

int ByteSet::findFirst(const char* bytes, int from, int to) const
{
    int i = from;
#if defined(CLIENTSETTINGS_SSE2)
    for (; to - i >= 16; i += 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
        __m128i found = _mm_setzero_si128();
        for (const auto& member : m_repeated)
            found = _mm_or_si128(found, _mm_cmpeq_epi8(block, _mm_load_si128(reinterpret_cast<const __m128i*>(member))));
        // Bit n of the mask stands for byte n of the block, so the lowest set bit is the first
        // match: a mask of 0x28 gives i + 3.
        if (const int mask = _mm_movemask_epi8(found))
            return i + static_cast<int>(qCountTrailingZeroBits(static_cast<quint32>(mask)));
    }
#endif
    while (i < to && !contains(bytes[i]))
        ++i;
    return i;
}

qint64 ByteSet::count(const char* bytes, int size) const
{
    qint64 found = 0;
    int i = 0;
#if defined(CLIENTSETTINGS_SSE2)
    // A byte counter per lane, summed before it can overflow.
    constexpr int kMostBlocksPerSum = 255;
    while (size - i >= 16) {
        // With 5000 bytes left this takes min(312, 255) blocks, so the first sum comes after 4080
        // bytes and the other 57 blocks make a second round.
        const int sumAt = i + 16 * std::min((size - i) / 16, kMostBlocksPerSum);
        __m128i counts = _mm_setzero_si128();
        for (; i != sumAt; i += 16) {
            const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
            __m128i matches = _mm_setzero_si128();
            for (const auto& member : m_repeated)
                matches = _mm_or_si128(matches, _mm_cmpeq_epi8(block, _mm_load_si128(reinterpret_cast<const __m128i*>(member))));
            // A match is all ones: minus one as a byte.
            counts = _mm_sub_epi8(counts, matches);
        }
        // Adds up the eight counters of each half; at most 8 * 255 = 2040, so reading 16 bits of
        // the upper sum is enough.
        const __m128i sums = _mm_sad_epu8(counts, _mm_setzero_si128());
        found += _mm_cvtsi128_si32(sums) + _mm_extract_epi16(sums, 4);
    }
#endif
    for (; i < size; ++i)
        found += contains(bytes[i]);
    return found;
}
