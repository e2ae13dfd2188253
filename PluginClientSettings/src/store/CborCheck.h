#pragma once

#include <QtGlobal>

#include <vector>

// Checks CBOR bytes before QCborValue::fromCbor decodes them: Qt reserves room for as
// many elements as a container's header announces (up to a million a container, a
// thousand containers deep), so announced sizes must be backed by the bytes there.
class CborCheck
{
public:
    // True when every announced size is backed by data; *depth is how many containers
    // deep Qt's decoding goes (it stops by itself past its own limit).
    static bool isBacked(const char* data, int size, int* depth);

private:
    // One item's header: its major type and its argument (a length, a count or a value).
    struct Head
    {
        int major = 0;
        bool indefinite = false;
        quint64 argument = 0;
    };

    CborCheck(const char* data, int size);

    bool walk(int* depth);
    bool nextItemIsDue();
    bool item();
    bool open(const Head& head, quint64 itemsPerEntry);
    bool chunks(int major);
    bool skipBacked(quint64 length);
    bool readHead(Head* head);
    bool stop();

    const char* m_data;
    int m_size;
    int m_position = 0;
    bool m_stopped = false;
    int m_deepest = 0;
    qint64 m_announced = 0;
    // Items left in each open container, the outermost first.
    std::vector<qint64> m_open;
};
