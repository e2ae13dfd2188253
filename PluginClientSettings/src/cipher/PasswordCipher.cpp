#include "cipher/PasswordCipher.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDateTime>
#include <QtEndian>
#include <QtGlobal>

#include <zlib.h>

namespace {

constexpr char kVersion = 0x03;
constexpr char kFlagCompressed = 0x01;
constexpr char kFlagChecksum = 0x02;
constexpr char kFlagDigest = 0x04;
constexpr int kHeaderSize = 2;
constexpr int kChecksumSize = 2;
constexpr int kDigestSize = 20;
constexpr int kCompressionLevel = 9;
// qCompress writes the inflated size as four big-endian bytes before the zlib stream.
constexpr int kCompressedSizeHeader = 4;
// Inflated a piece at a time, so that memory follows what the stream really holds.
constexpr int kInflateChunk = 16 * 1024;

} // namespace

PasswordCipher::PasswordCipher(quint64 key)
    : m_key(key)
{
    // The stored format's random byte comes from the thread's qrand sequence.
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    qsrand(static_cast<uint>(QDateTime::currentMSecsSinceEpoch() & 0xFFFF));
    QT_WARNING_POP
    deriveKeyBytes();
}

void PasswordCipher::setKey(quint64 key)
{
    m_key = key;
    deriveKeyBytes();
}

void PasswordCipher::setCompressionPolicy(CompressionPolicy policy) { m_compressionPolicy = policy; }

void PasswordCipher::setIntegrityCheck(IntegrityCheck check) { m_integrityCheck = check; }

PasswordCipher::CipherError PasswordCipher::lastError() const { return m_lastError; }

void PasswordCipher::deriveKeyBytes()
{
    m_keyBytes.resize(8);
    for (int i = 0; i < 8; ++i)
        m_keyBytes[i] = static_cast<char>((m_key >> (8 * i)) & 0xFF);
}

QByteArray PasswordCipher::encryptBytes(const QByteArray& plain)
{
    if (m_keyBytes.isEmpty()) {
        qWarning("No key set.");
        m_lastError = CipherNoKey;
        return QByteArray();
    }

    QByteArray payload = plain;
    char flags = 0;
    if (m_compressionPolicy == CompressAlways) {
        payload = qCompress(payload, kCompressionLevel);
        flags = kFlagCompressed;
    } else if (m_compressionPolicy == CompressWhenSmaller) {
        const QByteArray compressed = qCompress(payload, kCompressionLevel);
        if (compressed.size() < payload.size()) {
            payload = compressed;
            flags = kFlagCompressed;
        }
    }

    const QByteArray prefix = integrityPrefix(payload, flags);
    QByteArray sequence;
    sequence.reserve(1 + prefix.size() + payload.size());
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    sequence.append(static_cast<char>(qrand() & 0xFF));
    QT_WARNING_POP
    sequence.append(prefix);
    sequence.append(payload);
    encipher(sequence);

    QByteArray result;
    result.reserve(kHeaderSize + sequence.size());
    result.append(kVersion);
    result.append(flags);
    result.append(sequence);
    m_lastError = CipherOk;
    return result;
}

QByteArray PasswordCipher::integrityPrefix(const QByteArray& payload, char& flags) const
{
    QByteArray prefix;
    if (m_integrityCheck == IntegrityChecksum) {
        flags |= kFlagChecksum;
        QDataStream stream(&prefix, QIODevice::WriteOnly);
        stream << qChecksum(payload.constData(), static_cast<uint>(payload.size()));
    } else if (m_integrityCheck == IntegrityDigest) {
        flags |= kFlagDigest;
        prefix = QCryptographicHash::hash(payload, QCryptographicHash::Sha1);
    }
    return prefix;
}

QByteArray PasswordCipher::decryptBytes(const QByteArray& data)
{
    if (m_keyBytes.isEmpty()) {
        qWarning("No key set.");
        m_lastError = CipherNoKey;
        return QByteArray();
    }
    if (data.size() < 3)
        return QByteArray();
    if (data.at(0) != kVersion) {
        m_lastError = CipherBadVersion;
        qWarning("Invalid version or not a cyphertext.");
        return QByteArray();
    }

    const char flags = data.at(1);
    QByteArray bytes = data.mid(kHeaderSize);
    decipher(bytes);
    bytes.remove(0, 1);

    if (!verifyIntegrity(flags, bytes)) {
        m_lastError = CipherIntegrityFailed;
        return QByteArray();
    }
    m_lastError = CipherOk;
    if (flags & kFlagCompressed) {
        bool withinBound = true;
        bytes = inflate(bytes, &withinBound);
        if (!withinBound)
            m_lastError = CipherIntegrityFailed;
    }
    return bytes;
}

QByteArray PasswordCipher::inflate(const QByteArray& compressed, bool* withinBound) const
{
    // The size header is only a claim: a checksum needs no secret, so the stream itself is held to the bound.
    if (compressed.size() <= kCompressedSizeHeader)
        return QByteArray();
    if (qFromBigEndian<quint32>(compressed.constData()) > static_cast<quint32>(kMaxInflatedSize)) {
        *withinBound = false;
        return QByteArray();
    }
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
        return QByteArray();
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.constData() + kCompressedSizeHeader));
    stream.avail_in = static_cast<uInt>(compressed.size() - kCompressedSizeHeader);
    QByteArray inflated;
    int status = Z_OK;
    while (status == Z_OK && inflated.size() <= kMaxInflatedSize) {
        const int filled = inflated.size();
        inflated.resize(filled + kInflateChunk);
        stream.next_out = reinterpret_cast<Bytef*>(inflated.data() + filled);
        stream.avail_out = kInflateChunk;
        status = ::inflate(&stream, Z_NO_FLUSH);
        inflated.resize(filled + kInflateChunk - static_cast<int>(stream.avail_out));
    }
    inflateEnd(&stream);
    if (inflated.size() > kMaxInflatedSize) {
        *withinBound = false;
        return QByteArray();
    }
    // A stream that is damaged or ends early reads as nothing, as qUncompress answers it.
    return status == Z_STREAM_END ? inflated : QByteArray();
}

bool PasswordCipher::verifyIntegrity(char flags, QByteArray& bytes) const
{
    if (flags & kFlagChecksum) {
        if (bytes.size() < kChecksumSize)
            return false;
        quint16 stored = 0;
        QDataStream stream(bytes.left(kChecksumSize));
        stream >> stored;
        bytes.remove(0, kChecksumSize);
        return stored == qChecksum(bytes.constData(), static_cast<uint>(bytes.size()));
    }
    if (flags & kFlagDigest) {
        if (bytes.size() < kDigestSize)
            return false;
        const QByteArray stored = bytes.left(kDigestSize);
        bytes.remove(0, kDigestSize);
        return stored == QCryptographicHash::hash(bytes, QCryptographicHash::Sha1);
    }
    return true;
}

void PasswordCipher::encipher(QByteArray& bytes) const
{
    char previous = 0;
    for (int i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<char>(bytes.at(i) ^ m_keyBytes.at(i % 8) ^ previous);
        previous = bytes.at(i);
    }
}

void PasswordCipher::decipher(QByteArray& bytes) const
{
    char previous = 0;
    for (int i = 0; i < bytes.size(); ++i) {
        const char cipherByte = bytes.at(i);
        bytes[i] = static_cast<char>(cipherByte ^ m_keyBytes.at(i % 8) ^ previous);
        previous = cipherByte;
    }
}

QString PasswordCipher::encryptText(const QString& text)
{
    return QString::fromLatin1(encryptBytes(text.toUtf8()).toBase64());
}

QString PasswordCipher::decryptText(const QString& text)
{
    return QString::fromUtf8(decryptBytes(QByteArray::fromBase64(text.toLatin1())));
}
