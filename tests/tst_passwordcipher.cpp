/*
 * Checks PasswordCipher against fixed cipher texts, against itself, and against byte sequences
 * built by hand. The helpers cipherBytes and checksummed write the format without the class, so
 * the tests can reach failures that encryptBytes would not produce. A text is a version byte, a
 * flag byte, and then an enciphered sequence: a random byte, a checksum or digest, and the
 * payload. In the flags, 0x01 marks compression, 0x02 a checksum and 0x04 a digest. lastError
 * keeps its value between calls, so most tests start with a fresh cipher.
 */
#include "cipher/PasswordCipher.h"

#include <QtTest>

#include <QSet>

class TestPasswordCipher : public QObject
{
    Q_OBJECT

private slots:
    void knownCipherTextsDecrypt_data();
    void knownCipherTextsDecrypt();
    void roundTrip_data();
    void roundTrip();
    void failures_data();
    void failures();
    void shortInputLeavesLastError();
    void keyByteZeroGarblesEveryEighthByte();
    void checksumWinsOverDigest();
    void digestRoundTrip();
    void randomByteVariesTheText();
};

namespace {

constexpr quint64 kKey = 0x0123456789ABCDEFULL;

// The format written out by hand: version, flags, then random byte and rest enciphered and chained.
QByteArray cipherBytes(quint64 key, char flags, const QByteArray& sequence)
{
    QByteArray out;
    out.append('\x03');
    out.append(flags);
    char previous = 0;
    for (int i = 0; i < sequence.size(); ++i) {
        // Takes the key's bytes from the lowest up and starts over after eight: with kKey,
        // position 0 gets 0xEF, position 1 gets 0xCD and position 8 gets 0xEF again.
        const char keyByte = static_cast<char>((key >> (8 * (i % 8))) & 0xFF);
        // Each output byte feeds the next. With kKey, 0x42 becomes 0x42 ^ 0xEF ^ 0 = 0xAD, and a
        // following 0x01 becomes 0x01 ^ 0xCD ^ 0xAD = 0x61.
        previous = static_cast<char>(sequence.at(i) ^ keyByte ^ previous);
        out.append(previous);
    }
    return out;
}

QByteArray checksummed(const QByteArray& payload)
{
    // Covers the payload as stored, so compressed data is checked before it is inflated.
    const quint16 checksum = qChecksum(payload.constData(), static_cast<uint>(payload.size()));
    // The fixed 0x42 takes the random byte's position; the checksum follows with its high byte
    // first.
    return QByteArray(1, '\x42') + char(checksum >> 8) + char(checksum & 0xFF) + payload;
}

} // namespace

void TestPasswordCipher::knownCipherTextsDecrypt_data()
{
    QTest::addColumn<quint64>("key");
    QTest::addColumn<QString>("cipherText");
    QTest::addColumn<QString>("plain");
    // Worked out from the byte layout, independently of the implementation.
    QTest::newRow("short") << quint64(0x0123456789ABCDEFULL) << "AwN8Rq5wHrFKFt9=" << "secret";
    QTest::newRow("empty, zero key") << quint64(0) << "AwIAAAA=" << "";
    QTest::newRow("non-ASCII") << quint64(0x9E3779B97F4A7C15ULL) << "AwLWiPH+hFkd8JIt0dwB" << QString::fromUtf8("pässwörd");
    QTest::newRow("long run, compressed") << quint64(0x00001122334455AAULL) << "AwO7vcDz0cCA+IiungknNjYm8rey"
                                          << QString(64, QLatin1Char('A'));
}

void TestPasswordCipher::knownCipherTextsDecrypt()
{
    QFETCH(quint64, key);
    QFETCH(QString, cipherText);
    PasswordCipher cipher(key);
    QTEST(cipher.decryptText(cipherText), "plain");
    QCOMPARE(cipher.lastError(), PasswordCipher::CipherOk);
}

void TestPasswordCipher::roundTrip_data()
{
    QTest::addColumn<QString>("plain");
    QTest::addColumn<int>("flags");
    QTest::newRow("empty") << "" << 0x02;
    QTest::newRow("short") << "hunter2" << 0x02;
    QTest::newRow("non-ASCII") << QString::fromUtf8("Пароль €漢字") << 0x02;
    // The single row where compression pays, hence the extra 0x01 in the flags.
    QTest::newRow("long repeated run") << QString(200, QLatin1Char('x')) << 0x03;
}

void TestPasswordCipher::roundTrip()
{
    QFETCH(QString, plain);
    QFETCH(int, flags);
    PasswordCipher cipher(kKey);
    const QByteArray bytes = cipher.encryptBytes(plain.toUtf8());
    QCOMPARE(int(bytes.at(0)), 0x03);
    QCOMPARE(int(bytes.at(1)), flags);
    // The five extra bytes are version, flags, random byte and two for the checksum, so "hunter2"
    // gives 12. Compressed text has no length that could be predicted this way.
    if (flags == 0x02)
        QCOMPARE(bytes.size(), 5 + plain.toUtf8().size());
    QCOMPARE(cipher.decryptText(cipher.encryptText(plain)), plain);
    QCOMPARE(cipher.lastError(), PasswordCipher::CipherOk);
    // Five bytes in Base64 make eight characters.
    if (plain.isEmpty())
        QCOMPARE(cipher.encryptText(plain).size(), 8);
}

void TestPasswordCipher::failures_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<int>("error");
    QTest::addColumn<bool>("warns");
    // Eleven bytes: index 2 is the random byte, 3 and 4 are the checksum, and 5 to 10 hold
    // "secret".
    const QByteArray good = PasswordCipher(kKey).encryptBytes("secret");
    QByteArray damaged = good;
    damaged[7] = char(damaged.at(7) ^ 0x10);
    QByteArray damagedRandom = good;
    // The random byte is thrown away after reading, but it is chained into its neighbour: changing
    // it alters the first checksum byte, and the check fails.
    damagedRandom[2] = char(damagedRandom.at(2) ^ 0x01);
    QByteArray wrongVersion = good;
    wrongVersion[0] = 0x02;

    QTest::newRow("wrong version") << wrongVersion << int(PasswordCipher::CipherBadVersion) << true;
    // The other key differs in its second byte, which meets position 1, the checksum's high byte.
    // The payload itself would decipher correctly.
    QTest::newRow("wrong key") << PasswordCipher(kKey ^ 0xFF00).encryptBytes("secret")
                               << int(PasswordCipher::CipherIntegrityFailed) << false;
    QTest::newRow("damaged payload byte") << damaged << int(PasswordCipher::CipherIntegrityFailed) << false;
    QTest::newRow("damaged random byte") << damagedRandom << int(PasswordCipher::CipherIntegrityFailed) << false;
    QTest::newRow("truncated checksum") << cipherBytes(kKey, 0x02, "\x42\x01") << int(PasswordCipher::CipherIntegrityFailed) << false;
    // After the random byte, eleven bytes remain where a digest takes twenty.
    QTest::newRow("truncated digest") << cipherBytes(kKey, 0x04, QByteArray(12, 'd')) << int(PasswordCipher::CipherIntegrityFailed) << false;
    QTest::newRow("wrong digest") << cipherBytes(kKey, 0x04, QByteArray(1, 'r') + QByteArray(20, 'd') + "secret")
                                  << int(PasswordCipher::CipherIntegrityFailed) << false;
    // The checksum is right, so the integrity check passes. The failed inflation shows in the
    // empty result, while lastError reports CipherOk.
    QTest::newRow("payload does not inflate") << cipherBytes(kKey, 0x03, checksummed(QByteArray("\x00\x00\x00\x08garbage!", 12)))
                                              << int(PasswordCipher::CipherOk) << false;
    // A checksum needs no secret: a payload that declares one byte and inflates to 4 MiB.
    QByteArray bomb = qCompress(QByteArray(4 << 20, '\0'), 9);
    // qCompress puts the original size in the first four bytes. Replacing them makes 4194304 bytes
    // claim to be one, so the bound must hold for the real output and not for the claim.
    bomb.replace(0, 4, QByteArray("\x00\x00\x00\x01", 4));
    QTest::newRow("inflates beyond bound, size header says 1 byte")
        << cipherBytes(kKey, 0x03, checksummed(bomb)) << int(PasswordCipher::CipherIntegrityFailed) << false;
    QTest::newRow("declared size beyond bound") << cipherBytes(kKey, 0x03, checksummed(QByteArray("\x7f\xff\xff\xff\x78\xda\x03\x00", 8)))
                                                << int(PasswordCipher::CipherIntegrityFailed) << false;
}

void TestPasswordCipher::failures()
{
    QFETCH(QByteArray, data);
    QFETCH(int, error);
    QFETCH(bool, warns);
    PasswordCipher cipher(kKey);
    // Expecting the message works both ways: a row that should warn fails if the warning does not
    // come.
    if (warns)
        QTest::ignoreMessage(QtWarningMsg, "Invalid version or not a cyphertext.");
    QVERIFY(cipher.decryptBytes(data).isEmpty());
    QCOMPARE(int(cipher.lastError()), error);
}

void TestPasswordCipher::shortInputLeavesLastError()
{
    PasswordCipher cipher(kKey);
    QTest::ignoreMessage(QtWarningMsg, "Invalid version or not a cyphertext.");
    // Sets a known error first, so that the calls below can show that they leave it alone.
    cipher.decryptBytes(QByteArray("\x07\x02\x00\x00", 4));
    QCOMPARE(cipher.lastError(), PasswordCipher::CipherBadVersion);
    // Two bytes after decoding, too short to be judged; the next text contains no Base64
    // characters at all.
    QVERIFY(cipher.decryptText("AwI=").isEmpty());
    QVERIFY(cipher.decryptText("!!!! ** ##").isEmpty());
    QVERIFY(cipher.decryptBytes(QByteArray()).isEmpty());
    QCOMPARE(cipher.lastError(), PasswordCipher::CipherBadVersion);
}

void TestPasswordCipher::keyByteZeroGarblesEveryEighthByte()
{
    PasswordCipher writer(kKey);
    // With no integrity data and no compression, a wrong key gives garbled text instead of a
    // refusal, and that text is what this test examines.
    writer.setIntegrityCheck(PasswordCipher::IntegrityNone);
    writer.setCompressionPolicy(PasswordCipher::CompressNever);
    const QByteArray plain(30, 'p');
    const QByteArray bytes = writer.encryptBytes(plain);

    // Flips one bit in the key's lowest byte. The chain runs over cipher bytes, which the reader
    // has unchanged, so the error does not spread: a hit 'p' becomes 'q' and its neighbours stay
    // whole.
    PasswordCipher reader(kKey ^ 0x01);
    const QByteArray garbled = reader.decryptBytes(bytes);
    QCOMPARE(garbled.size(), plain.size());
    // Position 0 of the enciphered sequence is the random byte, so plain bytes 7, 15, 23… are hit.
    for (int i = 0; i < plain.size(); ++i)
        QCOMPARE(garbled.at(i) != plain.at(i), (i + 1) % 8 == 0);
}

void TestPasswordCipher::checksumWinsOverDigest()
{
    PasswordCipher cipher(kKey);
    QByteArray bytes = cipher.encryptBytes("secret");
    // Sets the digest bit beside the checksum bit; the flag byte is outside the chain, so nothing
    // else changes. Reading a digest would fail, as only eight bytes follow the random one.
    bytes[1] = 0x06;
    QCOMPARE(cipher.decryptBytes(bytes), QByteArray("secret"));
}

void TestPasswordCipher::digestRoundTrip()
{
    PasswordCipher cipher(kKey);
    cipher.setIntegrityCheck(PasswordCipher::IntegrityDigest);
    const QByteArray bytes = cipher.encryptBytes("secret");
    QCOMPARE(int(bytes.at(1)), 0x04);
    // The twenty digest bytes replace the two of the checksum instead of joining them.
    QCOMPARE(bytes.size(), 2 + 1 + 20 + 6);
    // A reader with default settings succeeds, so the kind of check is taken from the flags and
    // not from the reader's own setting.
    QCOMPARE(PasswordCipher(kKey).decryptBytes(bytes), QByteArray("secret"));
}

void TestPasswordCipher::randomByteVariesTheText()
{
    PasswordCipher cipher(kKey);
    QSet<QString> texts;
    for (int i = 0; i < 16; ++i) {
        const QString text = cipher.encryptText("secret");
        QCOMPARE(cipher.decryptText(text), QString("secret"));
        texts.insert(text);
    }
    // Asks for two different texts, not sixteen: a random byte has 256 values, so some repeats
    // among sixteen draws are normal.
    QVERIFY(texts.size() > 1);
}

QTEST_GUILESS_MAIN(TestPasswordCipher)
#include "tst_passwordcipher.moc"
