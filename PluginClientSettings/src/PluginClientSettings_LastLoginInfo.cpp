// The login screen's last login; the password is kept in two cipher layers, the
// inner under the build's key, the outer under this machine's hardware address.

#include "ClientSettingsConstants.h"
#include "PasswordCipher.h"
#include "PluginClientSettings_Recipes.h"

#include <QNetworkInterface>

#ifndef CLIENTSETTINGS_PASSWORD_INNER_KEY
#error "CLIENTSETTINGS_PASSWORD_INNER_KEY must be set by the build"
#endif

using Self = PluginClientSettings;
using Provider = DefaultClientSettings;

namespace {

constexpr quint64 kInnerPasswordKey = CLIENTSETTINGS_PASSWORD_INNER_KEY;

} // namespace

QString Self::lastLoginIP() const { return guardedRead(kGroupLastLogin, kKeyIP, &Provider::lastLoginIP); }
QString Self::lastLoginPort() const { return guardedRead(kGroupLastLogin, kKeyPort, &Provider::lastLoginPort); }
QString Self::lastLoginUser() const { return guardedRead(kGroupLastLogin, kKeyUser, &Provider::lastLoginUser); }
bool Self::lastLoginPasswordHashed() const { return guardedRead(kGroupLastLogin, kKeyPasswordHashed, &Provider::lastLoginPasswordHashed); }
bool Self::lastLoginADChecked() const { return guardedRead(kGroupLastLogin, kKeyADChecked, &Provider::lastLoginADChecked); }
bool Self::lastLoginLocalChecked() const { return guardedRead(kGroupLastLogin, kKeyLocalChecked, &Provider::lastLoginLocalChecked); }
bool Self::lastLoginAutoChecked() const { return guardedRead(kGroupLastLogin, kKeyAutoLoginChecked, &Provider::lastLoginAutoChecked); }

void Self::setLastLoginIP(const QString& value) { guardedWrite(kGroupLastLogin, kKeyIP, value, lastLoginIP(), &Self::lastLoginIPChanged); }
void Self::setLastLoginPort(const QString& value) { guardedWrite(kGroupLastLogin, kKeyPort, value, lastLoginPort(), &Self::lastLoginPortChanged); }
void Self::setLastLoginUser(const QString& value) { guardedWrite(kGroupLastLogin, kKeyUser, value, lastLoginUser(), &Self::lastLoginUserChanged); }
void Self::setLastLoginPasswordHashed(bool value) { guardedWrite(kGroupLastLogin, kKeyPasswordHashed, value, lastLoginPasswordHashed(), &Self::lastLoginPasswordHashedChanged); }
void Self::setLastLoginADChecked(bool value) { guardedWrite(kGroupLastLogin, kKeyADChecked, value, lastLoginADChecked(), &Self::lastLoginADCheckedChanged); }
void Self::setLastLoginLocalChecked(bool value) { guardedWrite(kGroupLastLogin, kKeyLocalChecked, value, lastLoginLocalChecked(), &Self::lastLoginLocalCheckedChanged); }
void Self::setLastLoginAutoChecked(bool value) { guardedWrite(kGroupLastLogin, kKeyAutoLoginChecked, value, lastLoginAutoChecked(), &Self::lastLoginAutoCheckedChanged); }

QString Self::lastLoginPass() const
{
    ISettings* store = storeOrWarn();
    if (!store)
        return fromProvider(&Provider::lastLoginPass);
    const QVariant stored = ClientSettingsStore::read(*store, kGroupLastLogin, kKeyPass);
    if (!stored.isValid())
        return fromProvider(&Provider::lastLoginPass);
    const QString cipherText = stored.toString();
    if (cipherText.isEmpty())
        return QString();

    PasswordCipher cipher(hardwareAddressKey());
    const QString innerText = cipher.decryptText(cipherText);
    cipher.setKey(kInnerPasswordKey);
    return cipher.decryptText(innerText);
}

void Self::setLastLoginPass(const QString& pass)
{
    if (pass == lastLoginPass())
        return;
    ISettings* store = storeOrWarn();
    if (!store)
        return;

    QString stored = QStringLiteral("");
    if (!pass.isEmpty()) {
        const quint64 outerKey = hardwareAddressKey();
        PasswordCipher cipher(kInnerPasswordKey);
        const QString innerText = cipher.encryptText(pass);
        cipher.setKey(outerKey);
        stored = cipher.encryptText(innerText);
    }
    ClientSettingsStore::write(*store, kGroupLastLogin, kKeyPass, stored);
    store->sync();
    emit lastLoginPassChanged();
}

quint64 Self::hardwareAddressKey()
{
    const QList<QNetworkInterface> interfaces = QNetworkInterface::allInterfaces();
    if (interfaces.isEmpty())
        return 0;
    QString address = interfaces.first().hardwareAddress();
    address.remove(QLatin1Char(':'));
    bool parsed = false;
    const quint64 key = address.toULongLong(&parsed, 16);
    return parsed ? key : 0;
}
