/*
 * Walks the chunks of a PNG from a given offset, checking signature, lengths and CRCs up to IEND.
 * The IHDR must come first; its dimensions are weighed against the summed IDAT lengths once IEND
 * is reached. Input that is cut short or damaged gives Unknown, and *end is set only for Whole.
 */
#include "store/PngExtent.h"

#include <QtEndian>

#include <array>

namespace {

constexpr char kSignature[] = "\x89PNG\r\n\x1a\n";
constexpr int kSignatureSize = 8;
constexpr int kChunkFrame = 4 + 4 + 4; // length, type, CRC
constexpr int kHeaderSize = 13;
constexpr quint32 kLargestChunk = 0x7FFFFFFF;
// Deflate expands at most about 1032 times; Qt's image takes up to 8 bytes a pixel.
constexpr qint64 kInflateFactor = 1032;
constexpr qint64 kLargestPixelSize = 8;
constexpr qint64 kSmallImageAllowance = 1 << 20;
constexpr qint64 kLargestImage = qint64(256) << 20;

quint32 crc32(const char* data, int size)
{
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> entries{};
        for (quint32 n = 0; n < 256; ++n) {
            quint32 c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            entries[n] = c;
        }
        return entries;
    }();
    quint32 crc = 0xFFFFFFFFu;
    for (int i = 0; i < size; ++i)
        crc = table[(crc ^ static_cast<quint8>(data[i])) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

bool declaresTooLarge(const char* header, qint64 compressedSize)
{
    const qint64 width = qFromBigEndian<quint32>(header);
    const qint64 height = qFromBigEndian<quint32>(header + 4);
    // Bounding each side by 2^28 first keeps the product below, at most 2^59, within qint64.
    if (width > kLargestImage || height > kLargestImage)
        return true;
    const qint64 imageSize = width * height * kLargestPixelSize;
    // With 100 compressed bytes the limit is 1032 * 8 * 100 + 1048576 = 1874176 bytes, or 234272
    // pixels; the allowance lets small images pass whatever their data size.
    return imageSize > kLargestImage || imageSize > kInflateFactor * kLargestPixelSize * compressedSize + kSmallImageAllowance;
}

} // namespace

PngExtent::Outcome PngExtent::measure(const QByteArray& bytes, int start, int* end)
{
    if (bytes.size() - start < kSignatureSize || bytes.mid(start, kSignatureSize) != QByteArray(kSignature, kSignatureSize))
        return Outcome::Unknown;
    const char* header = nullptr;
    qint64 compressedSize = 0;
    int position = start + kSignatureSize;
    while (bytes.size() - position >= kChunkFrame) {
        const char* chunk = bytes.constData() + position;
        const quint32 length = qFromBigEndian<quint32>(chunk);
        // The loop condition keeps this difference from going negative, so the cast cannot wrap;
        // the CRC below then reads only bytes that are there.
        if (length > kLargestChunk || length > static_cast<quint32>(bytes.size() - position - kChunkFrame))
            return Outcome::Unknown;
        const QByteArray type(chunk + 4, 4);
        // The CRC covers type and data but not the length, and is stored right after the data.
        if (crc32(chunk + 4, 4 + static_cast<int>(length)) != qFromBigEndian<quint32>(chunk + 8 + length))
            return Outcome::Unknown;
        if (!header && (type != "IHDR" || length != kHeaderSize))
            return Outcome::Unknown;
        if (!header)
            header = chunk + 8;
        else if (type == "IDAT")
            compressedSize += length;
        position += kChunkFrame + static_cast<int>(length);
        if (type == "IEND") {
            if (declaresTooLarge(header, compressedSize))
                return Outcome::TooLarge;
            *end = position;
            return Outcome::Whole;
        }
    }
    return Outcome::Unknown;
}
