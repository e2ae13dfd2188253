/*
 * Finds the first byte of a small set in a range. The constructor prepares a lookup table and rows
 * of repeated members; findFirst compares sixteen bytes with those rows at a time, then finishes
 * by table.
 */
#include "ByteSet.h"

#include <QtAlgorithms>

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
    // Spare rows repeat the first member, so comparing them adds no false match.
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
        // The lowest set bit marks the earliest match: mask 8 gives i + 3.
        if (const int mask = _mm_movemask_epi8(found))
            return i + static_cast<int>(qCountTrailingZeroBits(static_cast<quint32>(mask)));
    }
#endif
    while (i < to && !contains(bytes[i]))
        ++i;
    return i;
}
