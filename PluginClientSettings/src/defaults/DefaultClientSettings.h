#pragma once

#include "store/SettingsFile.h"
#include "ClientSettingsExport.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

class InstallerRegistry;

// Answers every preference the client's settings file does not hold: from the
// defaults file beside it, else from a built-in value. At construction it copies
// the installer's language and the installed version from the registry into the
// defaults file, writing it only when one of them differs.
class CLIENTSETTINGS_EXPORT DefaultClientSettings : public SettingsFile
{
    Q_OBJECT
    Q_PROPERTY(QString exportPath READ exportPath)
    Q_PROPERTY(QString exportFormat READ exportFormat)
    Q_PROPERTY(QString snapshotFormat READ snapshotFormat)
    Q_PROPERTY(int exportBeforeAlarmMinutes READ exportBeforeAlarmMinutes)
    Q_PROPERTY(int exportAfterAlarmMinutes READ exportAfterAlarmMinutes)
    Q_PROPERTY(bool exportWithoutStandalonePlayer READ exportWithoutStandalonePlayer)
    Q_PROPERTY(bool showAlarmNotification READ showAlarmNotification)
    Q_PROPERTY(QString cameraImageSource READ cameraImageSource)
    Q_PROPERTY(int language READ language)
    Q_PROPERTY(QString helm2Version READ helm2Version)
    Q_PROPERTY(QString lastLoginIP READ lastLoginIP)
    Q_PROPERTY(QString lastLoginPort READ lastLoginPort)
    Q_PROPERTY(QString lastLoginUser READ lastLoginUser)
    Q_PROPERTY(QString lastLoginPass READ lastLoginPass)
    Q_PROPERTY(bool lastLoginPasswordHashed READ lastLoginPasswordHashed)
    Q_PROPERTY(bool lastLoginADChecked READ lastLoginADChecked)
    Q_PROPERTY(bool lastLoginLocalChecked READ lastLoginLocalChecked)
    Q_PROPERTY(bool lastLoginAutoChecked READ lastLoginAutoChecked)
    Q_PROPERTY(bool alwaysSwitchToAlarmTab READ alwaysSwitchToAlarmTab)

public:
    DefaultClientSettings();
    ~DefaultClientSettings() override;

    Q_INVOKABLE virtual QString clientSettingPath() const;
    Q_INVOKABLE virtual QString exportPath() const;
    Q_INVOKABLE virtual QString exportFormat() const;
    Q_INVOKABLE virtual QString snapshotFormat() const;
    Q_INVOKABLE virtual int exportBeforeAlarmMinutes() const;
    Q_INVOKABLE virtual int exportAfterAlarmMinutes() const;
    Q_INVOKABLE virtual bool exportWithoutStandalonePlayer() const;
    Q_INVOKABLE virtual bool showAlarmNotification() const;
    Q_INVOKABLE virtual bool willAutoStartShowAlarmNotification() const;
    Q_INVOKABLE virtual qint64 autoStartShowAlarmNotificationMins() const;
    Q_INVOKABLE virtual QDateTime showAlarmNotificationExpireTime() const;
    Q_INVOKABLE virtual QString cameraImageSource() const;
    Q_INVOKABLE virtual int language() const;
    Q_INVOKABLE virtual QString helm2Version() const;
    Q_INVOKABLE virtual QString vcaExportPath() const;
    Q_INVOKABLE virtual QString lastLoginIP() const;
    Q_INVOKABLE virtual QString lastLoginPort() const;
    Q_INVOKABLE virtual QString lastLoginUser() const;
    Q_INVOKABLE virtual QString lastLoginPass() const;
    Q_INVOKABLE virtual bool lastLoginPasswordHashed() const;
    Q_INVOKABLE virtual bool lastLoginADChecked() const;
    Q_INVOKABLE virtual bool lastLoginLocalChecked() const;
    Q_INVOKABLE virtual bool lastLoginAutoChecked() const;
    Q_INVOKABLE virtual bool alwaysSwitchToAlarmTab() const;

    bool micMute() const;
    int micVolume() const;
    bool outputMute() const;
    int outputVolume() const;

    static QString composeClientSettingPath();
    static QString defaultSettingsPath();

private:
    template <typename T>
    T valueOr(const QString& key, const T& builtIn) const;

    // The registry is opened once for all the values a construction reads.
    QVariant GetRegistry(InstallerRegistry& registry, QString key) const;
    int GetRegistryLanguageId(InstallerRegistry& registry) const;
    QString GetHELM2Version(InstallerRegistry& registry) const;
    bool storeIfDifferent(const QString& key, const QVariant& value);
    void storeInstalledValues();
    int TransferNsisLanguageToQLocale(int id) const;
    QString joinGroupsAndKey(const QStringList& list) const;

    QString getDefaultExportPath() const;
    static QString getPublicDocumentPathForAllUsers();
    static QString getPublicDocumentPathForAllUsersWindows();
};
