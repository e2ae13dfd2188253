// Cipher texts from a hostile settings file: decryption must fail cleanly,
// never read past its input, and never allocate without bound.
#include "PasswordCipher.h"
#include "QuietQtMessages.h"

#include <QtGlobal>

#include <cstdint>
#include <cstring>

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
    cipher.setKey(key ^ 0x5A5A5A5A5A5A5A5AULL);
    cipher.decryptText(cipher.encryptText(QString::fromUtf8(input)));
    return 0;
}
