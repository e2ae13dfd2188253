#pragma once

#include <QtGlobal>

#include <initializer_list>

// A few bytes that end a run of text: looked up one at a time, or searched for
// sixteen bytes at a time where the processor can, for the loops that pass over
// every byte of a settings file.
class ByteSet
{
public:
    ByteSet(std::initializer_list<char> members);

    bool contains(char ch) const { return m_contains[static_cast<unsigned char>(ch)]; }
    // The first position from from on, before to, whose byte is in the set; to when there is none.
    int findFirst(const char* bytes, int from, int to) const;
    // How many of the size bytes are in the set.
    qint64 count(const char* bytes, int size) const;

private:
    static constexpr int kMostMembers = 8;

    bool m_contains[256] = {};
    // Each member sixteen times over, a slot not taken by a member repeating the first one, so
    // that a search compares every block with all slots.
    alignas(16) char m_repeated[kMostMembers][16] = {};
};
