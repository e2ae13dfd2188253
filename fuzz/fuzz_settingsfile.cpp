// Settings files of any content, read through every preference and changed
// once. The input plants up to three files, separated by a record separator
// byte (0x1e): the settings file, the organisation-level fallback file Qt reads
// for it and for the defaults file, and the registry stand-in.
#include "object/PluginClientSettings.h"
#include "QuietQtMessages.h"
#include "store/Settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaProperty>
#include <QSettings>
#include <QTemporaryDir>

#include <cstdint>

namespace {

const QString kClientOrganisation = QStringLiteral("NORVANE Inc/HELM/Client/HELM2");
constexpr char kFileSeparator = '\x1e';

struct Folder
{
    Folder()
    {
        quietQtMessages();
        qputenv("ZERVLOG_LEVEL", "0");
        QSettings::setPath(QSettings::IniFormat, QSettings::SystemScope, dir.path());
        QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, dir.path());
        QDir().mkpath(dir.filePath(kClientOrganisation));
        QDir().mkpath(dir.filePath(QStringLiteral("SOFTWARE/Wow6432Node/NORVANE, Inc.")));
    }
    QString settingsFile() const { return dir.filePath(kClientOrganisation + QStringLiteral("/Quillmarsh.ini")); }
    QStringList plantedFiles() const
    {
        return {settingsFile(), dir.filePath(kClientOrganisation + QStringLiteral(".ini")),
                dir.filePath(QStringLiteral("SOFTWARE/Wow6432Node/NORVANE, Inc./HELM.conf"))};
    }

    QTemporaryDir dir;
};

void plant(const QString& fileName, const QByteArray& content)
{
    QFile file(fileName);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(content);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Folder folder;
    // Copies of damaged inputs are the guard's business, not the fuzzer's disk's.
    const QDir client(QFileInfo(folder.settingsFile()).absolutePath());
    for (const QString& copy : client.entryList({QStringLiteral("*.damaged-*")}, QDir::Files))
        QFile::remove(client.filePath(copy));
    const QList<QByteArray> contents =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<int>(size)).split(kFileSeparator);
    const QStringList files = folder.plantedFiles();
    for (int i = 0; i < files.size(); ++i)
        plant(files.at(i), contents.value(i));

    PluginClientSettings settings;
    settings.setDefaultSettings(QSharedPointer<DefaultClientSettings>::create());
    settings.setSettings(QSharedPointer<ISettings>(new Settings(QSettings::IniFormat, QSettings::SystemScope,
                                                                kClientOrganisation, QStringLiteral("Quillmarsh"))));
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
