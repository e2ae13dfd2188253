#include "cipher/PasswordCipher.h"
#include "object/HardwareAddressKey.h"
#include "object/PluginClientSettings.h"
#include "RecordingSettings.h"
#include "TestEnvironment.h"

#include <QNetworkInterface>
#include <QtTest>

class TestLastLogin : public QObject
{
    Q_OBJECT

private slots:
    void passwordRoundTrip_data();
    void passwordRoundTrip();
    void storedTextIsTheTwoLayerCipher();
    void samePasswordTwiceWritesOnce();
    void emptyPasswordClearsTheStoredOne();
    void unreadablePasswordReadsEmptyAndStays_data();
    void unreadablePasswordReadsEmptyAndStays();
    void missingKeyAnswersTheProviderUnchanged();
    void noStoreWarnsAndChangesNothing();
    void addressTextGivesTheKey_data();
    void addressTextGivesTheKey();
    void changedAddressCountsFromTheNextRead();
};

namespace {

// The outer key as an earlier installation derives it: the first interface's hardware address as a number.
quint64 machineKey()
{
    const QList<QNetworkInterface> interfaces = QNetworkInterface::allInterfaces();
    if (interfaces.isEmpty())
        return 0;
    bool ok = false;
    const quint64 key = interfaces.first().hardwareAddress().remove(':').toULongLong(&ok, 16);
    return ok ? key : 0;
}

// Interfaces a test scripts: the address they report and whether they say they changed.
struct ScriptedInterfaces
{
    QString address;
    bool changed = false;
    int lookups = 0;

    ScriptedInterfaces()
    {
        HardwareAddressKey::useSource({[this] {
                                           ++lookups;
                                           return address;
                                       },
                                       [this] { return std::exchange(changed, false); }});
    }
    ~ScriptedInterfaces() { HardwareAddressKey::useSource(HardwareAddressKey::machineSource()); }

    void changeTo(const QString& newAddress)
    {
        address = newAddress;
        changed = true;
    }
};

} // namespace

void TestLastLogin::passwordRoundTrip_data()
{
    QTest::addColumn<QString>("password");
    QTest::newRow("ascii") << "s3cret!";
    QTest::newRow("non-ASCII") << QString::fromUtf8("pässwörd €");
    QTest::newRow("long") << QString(300, QLatin1Char('z'));
}

void TestLastLogin::passwordRoundTrip()
{
    QFETCH(QString, password);
    TestEnvironment environment;
    {
        PluginClientSettings settings;
        settings.Init(nullptr);
        QSignalSpy changed(&settings, &PluginClientSettings::lastLoginPassChanged);
        settings.setLastLoginPass(password);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(settings.lastLoginPass(), password);
    }
    QScopedPointer<QSettings> file(environment.openSettingsFile());
    const QString stored = file->value("LastLogin/Pass").toString();
    QVERIFY(!stored.isEmpty());
    QVERIFY(!stored.contains(password));
    PluginClientSettings restarted;
    restarted.Init(nullptr);
    QCOMPARE(restarted.lastLoginPass(), password);
    for (const QString& line : environment.traceLines())
        QVERIFY(!line.contains(password));
}

void TestLastLogin::storedTextIsTheTwoLayerCipher()
{
    TestEnvironment environment;
    PluginClientSettings settings;
    settings.Init(nullptr);
    settings.setLastLoginPass("layered");
    QScopedPointer<QSettings> file(environment.openSettingsFile());
    PasswordCipher outer(machineKey());
    const QString inner = outer.decryptText(file->value("LastLogin/Pass").toString());
    QVERIFY(!inner.isEmpty());
    PasswordCipher innerCipher(CLIENTSETTINGS_PASSWORD_INNER_KEY);
    QCOMPARE(innerCipher.decryptText(inner), QString("layered"));
}

void TestLastLogin::samePasswordTwiceWritesOnce()
{
    TestEnvironment environment;
    auto store = QSharedPointer<RecordingSettings>::create();
    PluginClientSettings settings;
    settings.setSettings(store);
    QSignalSpy changed(&settings, &PluginClientSettings::lastLoginPassChanged);
    settings.setLastLoginPass("twice");
    settings.setLastLoginPass("twice");
    QCOMPARE(changed.count(), 1);
    QCOMPARE(store->operations.count("setValue(Pass)"), 1);
}

void TestLastLogin::emptyPasswordClearsTheStoredOne()
{
    TestEnvironment environment;
    PluginClientSettings settings;
    settings.Init(nullptr);
    settings.setLastLoginPass("before");
    QSignalSpy changed(&settings, &PluginClientSettings::lastLoginPassChanged);
    settings.setLastLoginPass("");
    QCOMPARE(changed.count(), 1);
    QCOMPARE(settings.lastLoginPass(), QString(""));
    QScopedPointer<QSettings> file(environment.openSettingsFile());
    QVERIFY(file->contains("LastLogin/Pass"));
    QCOMPARE(file->value("LastLogin/Pass").toString(), QString(""));
}

void TestLastLogin::unreadablePasswordReadsEmptyAndStays_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::newRow("plain text") << QByteArray("letmein");
    QTest::newRow("cipher text of another machine")
        << PasswordCipher(machineKey() ^ 0x1).encryptText(PasswordCipher(CLIENTSETTINGS_PASSWORD_INNER_KEY).encryptText("x")).toLatin1();
    QTest::newRow("inner key of another build")
        << PasswordCipher(machineKey()).encryptText(PasswordCipher(0x1234).encryptText("x")).toLatin1();
}

void TestLastLogin::unreadablePasswordReadsEmptyAndStays()
{
    QFETCH(QByteArray, stored);
    TestEnvironment environment;
    {
        QScopedPointer<QSettings> file(environment.openSettingsFile());
        file->setValue("LastLogin/Pass", QString::fromLatin1(stored));
        file->setValue("LastLogin/User", "operator");
    }
    PluginClientSettings settings;
    settings.Init(nullptr);
    QCOMPARE(settings.lastLoginPass(), QString(""));
    QCOMPARE(settings.lastLoginUser(), QString("operator"));
    QSignalSpy changed(&settings, &PluginClientSettings::lastLoginPassChanged);
    settings.setLastLoginPass("");
    QCOMPARE(changed.count(), 0);
    QScopedPointer<QSettings> file(environment.openSettingsFile());
    QCOMPARE(file->value("LastLogin/Pass").toString(), QString::fromLatin1(stored));
}

void TestLastLogin::missingKeyAnswersTheProviderUnchanged()
{
    TestEnvironment environment;
    {
        QSettings defaults(environment.defaultsFilePath(), QSettings::IniFormat);
        defaults.setValue("LastLogin/Pass", "from-defaults");
    }
    PluginClientSettings settings;
    settings.Init(nullptr);
    QCOMPARE(settings.lastLoginPass(), QString("from-defaults"));
    QSignalSpy changed(&settings, &PluginClientSettings::lastLoginPassChanged);
    settings.setLastLoginPass("from-defaults");
    QCOMPARE(changed.count(), 0);
    QScopedPointer<QSettings> file(environment.openSettingsFile());
    QVERIFY(!file->contains("LastLogin/Pass"));
}

void TestLastLogin::noStoreWarnsAndChangesNothing()
{
    TestEnvironment environment;
    PluginClientSettings settings;
    settings.setDefaultSettings(QSharedPointer<DefaultClientSettings>::create());
    environment.clearTrace();
    QSignalSpy changed(&settings, &PluginClientSettings::lastLoginPassChanged);
    QCOMPARE(settings.lastLoginPass(), QString(""));
    settings.setLastLoginPass("nowhere");
    QCOMPARE(changed.count(), 0);
    const QString warning = "ClientSettings 2 QSettings object is invalid.";
    QCOMPARE(environment.traceLines(), (QStringList{warning, warning, warning}));
}


void TestLastLogin::addressTextGivesTheKey_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<quint64>("key");
    QTest::newRow("six octets") << "00:1A:2b:3C:4d:5E" << Q_UINT64_C(0x001a2b3c4d5e);
    QTest::newRow("loopback") << "00:00:00:00:00:00" << Q_UINT64_C(0);
    QTest::newRow("no interface") << "" << Q_UINT64_C(0);
    QTest::newRow("eight octets") << "ff:ee:dd:cc:bb:aa:99:88" << Q_UINT64_C(0xffeeddccbbaa9988);
    QTest::newRow("more than 64 bits") << "01:ff:ee:dd:cc:bb:aa:99:88" << Q_UINT64_C(0);
    QTest::newRow("not hexadecimal") << "wlan-0" << Q_UINT64_C(0);
}

void TestLastLogin::addressTextGivesTheKey()
{
    QFETCH(QString, address);
    QFETCH(quint64, key);
    QCOMPARE(HardwareAddressKey::keyOf(address), key);
}

void TestLastLogin::changedAddressCountsFromTheNextRead()
{
    TestEnvironment environment;
    ScriptedInterfaces interfaces;
    interfaces.address = "00:1a:2b:3c:4d:5e";
    PluginClientSettings settings;
    settings.Init(nullptr);
    settings.setLastLoginPass("roaming");
    QCOMPARE(settings.lastLoginPass(), QString("roaming"));
    QCOMPARE(settings.lastLoginPass(), QString("roaming"));
    QCOMPARE(interfaces.lookups, 1);

    // The cipher text was made under the first address: under another one it no longer reads.
    interfaces.changeTo("00:1a:2b:3c:4d:5f");
    QCOMPARE(settings.lastLoginPass(), QString(""));
    QCOMPARE(interfaces.lookups, 2);
    settings.setLastLoginPass("rekeyed");
    QCOMPARE(settings.lastLoginPass(), QString("rekeyed"));
    interfaces.changeTo("00:1a:2b:3c:4d:5e");
    QCOMPARE(settings.lastLoginPass(), QString(""));

    QScopedPointer<QSettings> file(environment.openSettingsFile());
    PasswordCipher outer(Q_UINT64_C(0x001a2b3c4d5f));
    PasswordCipher inner(CLIENTSETTINGS_PASSWORD_INNER_KEY);
    QCOMPARE(inner.decryptText(outer.decryptText(file->value("LastLogin/Pass").toString())), QString("rekeyed"));
}

QTEST_GUILESS_MAIN(TestLastLogin)
#include "tst_lastlogin.moc"
