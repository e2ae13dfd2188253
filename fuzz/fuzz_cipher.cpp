// Cipher texts from a hostile settings file: decryption must fail cleanly,
// never read past its input, and never inflate beyond its bound, whatever the
// compressed payload's size header says.
#include "cipher/PasswordCipher.h"
#include "QuietQtMessages.h"

#include <QtEndian>
#include <QtGlobal>

#include <cstdint>
#include <cstring>

namespace {

// The stored format's flag for a compressed payload; a checksum needs no secret, so a text
// with a valid checksum over any payload is as easy for an attacker to make as this.
constexpr char kFlagCompressed = 0x01;

QByteArray compressedText(PasswordCipher& writer, const QByteArray& payload)
{
    QByteArray text = writer.encryptBytes(payload);
    text[1] = static_cast<char>(text.at(1) | kFlagCompressed);
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    quietQtMessages();
    quint64 key = 0;
    const size_t keySize = size < sizeof key ? size : sizeof key;
    std::memcpy(&key, data, keySize);
    const QByteArray input(reinterpret_cast<const char*>(data + keySize), static_cast<int>(size - keySize));

    PasswordCipher cipher(key);
    const QByteArray plain = cipher.decryptBytes(input);
    if (!plain.isEmpty() && cipher.lastError() != PasswordCipher::CipherOk)
        __builtin_trap();
    cipher.decryptText(QString::fromLatin1(input));

    // The input itself as a checksum-valid compressed payload, so that the inflate runs on it.
    PasswordCipher writer(key);
    writer.setCompressionPolicy(PasswordCipher::CompressNever);
    if (cipher.decryptBytes(compressedText(writer, input)).size() > PasswordCipher::kMaxInflatedSize)
        __builtin_trap();

    // A real zlib stream of the input under a size header of the fuzzer's choosing: the header
    // decides only whether the payload is refused, never what it inflates to.
    if (input.size() >= 4) {
        QByteArray stream = qCompress(input);
        std::memcpy(stream.data(), input.constData(), 4);
        const QByteArray inflated = cipher.decryptBytes(compressedText(writer, stream));
        const bool withinBound = qFromBigEndian<quint32>(input.constData()) <= quint32(PasswordCipher::kMaxInflatedSize);
        if (inflated != (withinBound ? input : QByteArray()))
            __builtin_trap();
    }

    cipher.setKey(key ^ 0x5A5A5A5A5A5A5A5AULL);
    cipher.decryptText(cipher.encryptText(QString::fromUtf8(input)));
    return 0;
}
