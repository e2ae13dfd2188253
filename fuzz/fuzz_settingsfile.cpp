// A settings file of any content, read through every preference and changed once.
#include "PluginClientSettings.h"
#include "QuietQtMessages.h"
#include "Settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaProperty>
#include <QSettings>
#include <QTemporaryDir>

#include <cstdint>

namespace {

struct Folder
{
    Folder()
    {
        quietQtMessages();
        qputenv("ZERVLOG_LEVEL", "0");
        QSettings::setPath(QSettings::IniFormat, QSettings::SystemScope, dir.path());
        QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, dir.path());
        QDir().mkpath(dir.filePath(QStringLiteral("NORVANE Inc/HELM/Client/HELM2")));
        defaults = QSharedPointer<DefaultClientSettings>::create();
    }
    QString settingsFile() const { return dir.filePath(QStringLiteral("NORVANE Inc/HELM/Client/HELM2/Quillmarsh.ini")); }

    QTemporaryDir dir;
    QSharedPointer<DefaultClientSettings> defaults;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Folder folder;
    // Copies of damaged inputs are the guard's business, not the fuzzer's disk's.
    const QDir client(QFileInfo(folder.settingsFile()).absolutePath());
    for (const QString& copy : client.entryList({QStringLiteral("*.damaged-*")}, QDir::Files))
        QFile::remove(client.filePath(copy));
    {
        QFile file(folder.settingsFile());
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    }
    PluginClientSettings settings;
    settings.setDefaultSettings(folder.defaults);
    settings.setSettings(QSharedPointer<ISettings>(
        new Settings(QSettings::IniFormat, QSettings::SystemScope, QStringLiteral("NORVANE Inc/HELM/Client/HELM2"),
                     QStringLiteral("Quillmarsh"))));
    const QMetaObject* meta = settings.metaObject();
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i)
        meta->property(i).read(&settings);
    settings.getStartupSetting(QStringLiteral("host"));
    settings.getMatrixStartupSetting(QStringLiteral("host"));
    settings.alarmLayoutSetting(QStringLiteral("user"));
    settings.getBookmarkSetting();
    settings.getJoystickSetting();
    settings.getDisableAlarmNotificationList(QStringLiteral("station"));
    settings.setMicVolume(settings.micVolume() + 1);
    // Whatever was there, the file the store wrote reads back cleanly.
    QSettings written(folder.settingsFile(), QSettings::IniFormat);
    written.allKeys();
    return 0;
}
