#include "SettingsFolder.h"

#include "StoredKeys.h"

#include "object/PluginClientSettings.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMetaProperty>
#include <QSettings>

#include <algorithm>
#include <unistd.h>

using namespace StoredKeys;

namespace {

// Bytes one filler entry takes in the file, measured on Qt's encoding.
constexpr qint64 kStationBytes = 49;
constexpr qint64 kBookmarkBytes = 317;
// The plug-in does not open a file that may hold more than 128 Ki keys and list elements; the
// stations (four each) stay well below that, the rest of a large file is in the bookmark map.
constexpr qint64 kMostStations = 20000;

QString numbered(const char* stem, int n)
{
    return QStringLiteral("%1-%2").arg(QLatin1String(stem)).arg(n, 6, 10, QLatin1Char('0'));
}

void writeEntries(QSettings& file, int entries)
{
    QVariantMap hosts;
    QVariantMap databases;
    QVariantList gpses;
    for (int i = 0; i < entries; ++i) {
        hosts.insert(QStringLiteral("server-%1").arg(i), QVariantMap{{kRules, QVariantList{QStringLiteral("r")}}});
        databases.insert(QStringLiteral("/db/%1").arg(i), 0);
        gpses.append(QStringLiteral("gps-%1").arg(i));
    }
    file.setValue(kStartUp, hosts);
    file.setValue(kGroupLocalDB + QLatin1Char('/') + kLocalDBPath, databases);
    file.setValue(kGroupGPSDisplayList + QLatin1Char('/') + kGPS, gpses);
}

void writeFiller(QSettings& file, qint64 bytes)
{
    const qint64 stations = std::min(bytes / 2 / kStationBytes, kMostStations);
    const QStringList alarms{QStringLiteral("alarm-1"), QStringLiteral("alarm-2"), QStringLiteral("alarm-3"),
                             QStringLiteral("alarm-4")};
    file.beginGroup(kGroupDisableAlarmNotifications);
    for (int i = 0; i < stations; ++i)
        file.setValue(numbered("station", i), alarms);
    file.endGroup();
    QVariantMap bookmarks;
    for (int i = 0; i < (bytes - stations * kStationBytes) / kBookmarkBytes; ++i)
        bookmarks.insert(numbered("bookmark", i), QVariantMap{{QStringLiteral("camera"), numbered("camera", i)},
                                                              {QStringLiteral("time"), 1700000000 + i},
                                                              {QStringLiteral("note"), QStringLiteral("entrance")}});
    file.setValue(kBookmark, bookmarks);
}

} // namespace

SettingsFolder::SettingsFolder(qint64 bytes, int entries)
{
    select();
    writeRegistry();
    writeSettings(entries);
    // Settled before the filler makes each write-back a rewrite of the whole file.
    settle();
    QSettings file(QSettings::IniFormat, QSettings::SystemScope, kOrganisation, kApplication);
    writeFiller(file, bytes - settingsFileSize());
}

void SettingsFolder::select() const { select(m_dir.path()); }

void SettingsFolder::select(const QString& path)
{
    QSettings::setPath(QSettings::IniFormat, QSettings::SystemScope, path);
    QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, path);
}

QString SettingsFolder::folderPath() const { return m_dir.path(); }

QString SettingsFolder::settingsFileName() const
{
    return m_dir.filePath(kOrganisation + QLatin1Char('/') + kApplication + QStringLiteral(".ini"));
}

qint64 SettingsFolder::settingsFileSize() const { return QFileInfo(settingsFileName()).size(); }

std::unique_ptr<QTemporaryDir> SettingsFolder::copy() const
{
    auto target = std::make_unique<QTemporaryDir>();
    const QDir source(m_dir.path());
    QDirIterator files(m_dir.path(), QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString relative = source.relativeFilePath(files.next());
        const QString copied = target->filePath(relative);
        QDir().mkpath(QFileInfo(copied).absolutePath());
        QFile::copy(files.filePath(), copied);
        // On the disk before use, so that no write-back of the copy falls into a timed call.
        QFile file(copied);
        if (file.open(QIODevice::ReadOnly))
            ::fdatasync(file.handle());
    }
    return target;
}

void SettingsFolder::writeRegistry() const
{
    QSettings registry(QSettings::NativeFormat, QSettings::SystemScope, kRegistryOrganisation, kRegistryApplication);
    registry.setValue(kClientVersion, QStringLiteral("2.5.1.7"));
    registry.setValue(kLanguageId, 1033);
}

void SettingsFolder::writeSettings(int entries) const
{
    QSettings file(QSettings::IniFormat, QSettings::SystemScope, kOrganisation, kApplication);
    file.setValue(kShowCamName, true);
    file.setValue(kViewCellResampleType, 3);
    file.setValue(kJoystickPTSpeedRatio, 1.5);
    file.setValue(kExportBeforeAlarmMinutes, 2);
    file.setValue(kGroupTalk + QLatin1Char('/') + kMicVolume, 40);
    file.setValue(kGroupVCAReport + QLatin1Char('/') + kVCAAutoUpdateFrequency, 30);
    file.setValue(kGroupLastLogin + QLatin1Char('/') + kUser, QStringLiteral("operator"));
    writeEntries(file, entries);
}

void SettingsFolder::settle() const
{
    // As after the settings page's first use: every write-back reader has stored its default,
    // the view-cell options are stored complete, a password is remembered and Default.ini is
    // as the plug-in leaves it.
    PluginClientSettings settings;
    settings.Init(nullptr);
    const QMetaObject* meta = settings.metaObject();
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i)
        meta->property(i).read(&settings);
    QVariantMap options = settings.viewCellDisplayOptions();
    options.insert(QStringLiteral("showPosition"), true);
    settings.setViewCellDisplayOptions(options);
    settings.setLastLoginPass(QStringLiteral("correct horse battery staple"));
}
