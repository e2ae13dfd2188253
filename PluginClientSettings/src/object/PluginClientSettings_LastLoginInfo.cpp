// The login screen's last login; the password is kept in two cipher layers, the
// inner under the build's key, the outer under this machine's hardware address.

#include "cipher/PasswordCipher.h"
#include "object/HardwareAddressKey.h"
#include "object/PluginClientSettings_Preferences.h"
#include "object/PluginClientSettings_Recipes.h"

#ifndef CLIENTSETTINGS_PASSWORD_INNER_KEY
#error "CLIENTSETTINGS_PASSWORD_INNER_KEY must be set by the build"
#endif

using namespace ClientSettingsPreferences;

namespace {

constexpr quint64 kInnerPasswordKey = CLIENTSETTINGS_PASSWORD_INNER_KEY;

} // namespace

QString PluginClientSettings::lastLoginIP() const { return read(kLastLoginIP); }
QString PluginClientSettings::lastLoginPort() const { return read(kLastLoginPort); }
QString PluginClientSettings::lastLoginUser() const { return read(kLastLoginUser); }
bool PluginClientSettings::lastLoginPasswordHashed() const { return read(kLastLoginPasswordHashed); }
bool PluginClientSettings::lastLoginADChecked() const { return read(kLastLoginADChecked); }
bool PluginClientSettings::lastLoginLocalChecked() const { return read(kLastLoginLocalChecked); }
bool PluginClientSettings::lastLoginAutoChecked() const { return read(kLastLoginAutoChecked); }

void PluginClientSettings::setLastLoginIP(const QString& value) { write(kLastLoginIP, value); }
void PluginClientSettings::setLastLoginPort(const QString& value) { write(kLastLoginPort, value); }
void PluginClientSettings::setLastLoginUser(const QString& value) { write(kLastLoginUser, value); }
void PluginClientSettings::setLastLoginPasswordHashed(bool value) { write(kLastLoginPasswordHashed, value); }
void PluginClientSettings::setLastLoginADChecked(bool value) { write(kLastLoginADChecked, value); }
void PluginClientSettings::setLastLoginLocalChecked(bool value) { write(kLastLoginLocalChecked, value); }
void PluginClientSettings::setLastLoginAutoChecked(bool value) { write(kLastLoginAutoChecked, value); }

QString PluginClientSettings::lastLoginPass() const
{
    // The provider's password is plain text; only a stored one is decrypted.
    const QVariant storedText = stored(kLastLoginPass);
    if (!storedText.isValid())
        return fallbackOf(kLastLoginPass);
    const QString cipherText = storedText.toString();
    if (cipherText.isEmpty())
        return QString();
    return decryptedPass(cipherText, hardwareAddressKey());
}

QString PluginClientSettings::decryptedPass(const QString& cipherText, quint64 outerKey) const
{
    // Both layers are deterministic: the same text under the same key reads the same. Only a password that
    // decrypted is kept; a failure is met again, with the cipher's warnings, at every read.
    if (outerKey == m_decryptedPassKey && cipherText == m_decryptedPassCipherText)
        return m_decryptedPass;
    PasswordCipher cipher(outerKey);
    const QString innerText = cipher.decryptText(cipherText);
    cipher.setKey(kInnerPasswordKey);
    const QString pass = cipher.decryptText(innerText);
    if (!pass.isEmpty()) {
        m_decryptedPassCipherText = cipherText;
        m_decryptedPassKey = outerKey;
        m_decryptedPass = pass;
    }
    return pass;
}

void PluginClientSettings::setLastLoginPass(const QString& pass)
{
    if (pass == lastLoginPass() || !storeOrWarn())
        return;
    const QString cipherText = encryptedPassword(pass);
    // The cipher inflates no more than a bounded size: a longer password would read back empty.
    if (decryptedPass(cipherText, hardwareAddressKey()) != pass) {
        refuseChange(QStringLiteral("the password is too long to be read back"), TraceLocation::here());
        return;
    }
    if (storeValue(kLastLoginPass, cipherText))
        emitIfAny(kLastLoginPass.changed);
}

QString PluginClientSettings::encryptedPassword(const QString& pass)
{
    if (pass.isEmpty())
        return QStringLiteral("");
    PasswordCipher cipher(kInnerPasswordKey);
    const QString innerText = cipher.encryptText(pass);
    cipher.setKey(hardwareAddressKey());
    return cipher.encryptText(innerText);
}

quint64 PluginClientSettings::hardwareAddressKey() { return HardwareAddressKey::current(); }
