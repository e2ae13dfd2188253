#pragma once

#include <QByteArray>
#include <QString>

// Small symmetric cipher for the remembered password. Its bytes are a stored
// format that earlier installations read and write:
//   0x03, flags, then enciphered: random byte, checksum or digest, payload.
// Each enciphered byte is XORed with a key byte and chained to the previous cipher byte.
class PasswordCipher
{
public:
    enum CompressionPolicy {
        CompressWhenSmaller = 0,
        CompressAlways = 1,
        CompressNever = 2,
    };
    enum IntegrityCheck {
        IntegrityNone = 0,
        IntegrityChecksum = 1,
        IntegrityDigest = 2,
    };
    enum CipherError {
        CipherOk = 0,
        CipherNoKey = 1,
        CipherBadVersion = 2,
        CipherIntegrityFailed = 3,
    };

    explicit PasswordCipher(quint64 key);

    void setKey(quint64 key);
    void setCompressionPolicy(CompressionPolicy policy);
    void setIntegrityCheck(IntegrityCheck check);

    QByteArray encryptBytes(const QByteArray& plain);
    QByteArray decryptBytes(const QByteArray& data);
    QString encryptText(const QString& text);
    QString decryptText(const QString& text);

    CipherError lastError() const;

    // Largest payload a decryption inflates; far beyond any password, far below
    // what a crafted length header could make us allocate.
    static constexpr int kMaxInflatedSize = 1 << 20;

private:
    QByteArray integrityPrefix(const QByteArray& payload, char& flags) const;
    bool verifyIntegrity(char flags, QByteArray& bytes) const;
    // The payload qCompress wrote, inflated no further than kMaxInflatedSize; withinBound is
    // cleared when the stream or its header goes beyond it.
    QByteArray inflate(const QByteArray& compressed, bool* withinBound) const;
    void encipher(QByteArray& bytes) const;
    void decipher(QByteArray& bytes) const;
    void deriveKeyBytes();

    quint64 m_key;
    QByteArray m_keyBytes;
    CompressionPolicy m_compressionPolicy = CompressWhenSmaller;
    IntegrityCheck m_integrityCheck = IntegrityChecksum;
    CipherError m_lastError = CipherOk;
};
