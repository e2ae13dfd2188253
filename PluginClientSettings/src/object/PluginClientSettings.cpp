#include "object/PluginClientSettings.h"

#include "ClientSettingsConstants.h"
#include "FrameworkWrapperBase.h"
#include "object/OutsideChangeReporter.h"
#include "object/PluginClientSettings_Recipes.h"
#include "defaults/InstallerRegistry.h"
#include "store/Settings.h"
#include "store/VariantStreamCheck.h"

#include <QDir>
#include <QFileInfo>
#include <QHostAddress>
#include <QNetworkInterface>
#include <QtQml/qqml.h>

namespace {

const QString kPluginName = QStringLiteral("ClientSettingsPlugin");
const QString kPluginId = QStringLiteral("F2D29658D9E045F78AE260CE97704C6A");
const QString kStandaloneApplication = QStringLiteral("StandalonePlayer");
const QString kClientApplication = QStringLiteral("Quillmarsh");

constexpr char kQmlModule[] = "com.norvane.pluginclientsettings";
constexpr char kQmlTypeName[] = "PluginClientSettings";

} // namespace

PluginClientSettings::PluginClientSettings() = default;

PluginClientSettings::~PluginClientSettings()
{
    static const char kFunction[] = "PluginClientSettings::~PluginClientSettings";
    TraceLog::enter(kFunction);
    if (!m_oneLifeLocalDBs.isEmpty() && m_settings) {
        m_settings->sync();
        removeOneLifeLocalDB();
    }
    m_settings.reset();
    TraceLog::leave(kFunction);
}

bool PluginClientSettings::InitialPluginBase(QQmlContext* context, void* hostHandle, FrameworkWrapperBase* wrapper)
{
    m_pluginName = kPluginName;
    m_pluginId = kPluginId;
    m_hostHandle = hostHandle;
    m_wrapper = wrapper;
    return Init(context);
}

bool PluginClientSettings::Init(QQmlContext*)
{
    static const char kFunction[] = "PluginClientSettings::Init";
    TraceLog::enter(kFunction);
    if (!m_defaultSettings)
        m_defaultSettings = QSharedPointer<DefaultClientSettings>(new DefaultClientSettings);
    if (!m_settings) {
        const bool standalone = m_wrapper && m_wrapper->IsStandalonePlayer(m_hostHandle);
        m_settings = QSharedPointer<ISettings>(new Settings(QSettings::IniFormat, QSettings::SystemScope,
                                                            kCompanyFolder + kClientSubPath,
                                                            standalone ? kStandaloneApplication : kClientApplication));
        // The standalone player plays what it is given; databases of an earlier run do not apply.
        if (m_wrapper && m_wrapper->IsStandalonePlayer(m_hostHandle))
            cleanLocalDBPath();
    }
    watchForOutsideChanges();
    qmlRegisterType<PluginClientSettings>(kQmlModule, 1, 0, kQmlTypeName);
    m_hostAddressesDue = true;
    TraceLog::leave(kFunction);
    return true;
}

void PluginClientSettings::watchForOutsideChanges()
{
    // A store handed in by a host or a test has no file of its own to watch.
    const QStringList files = m_settings->watchedFiles();
    if (files.isEmpty())
        return;
    m_outsideChanges.reset(new OutsideChangeReporter(*this, *this, files + QStringList{m_defaultSettings->fileName()}, [this] {
        if (m_settings)
            m_settings->sync();
        if (m_defaultSettings)
            m_defaultSettings->readAgain();
    }));
}

void PluginClientSettings::EventProcessor(QString, qint64, int, int, QVariant, const QString&)
{
    static const char kFunction[] = "PluginClientSettings::EventProcessor";
    TraceLog::enter(kFunction);
    TraceLog::leave(kFunction);
}

void PluginClientSettings::EventProcessorEx(QString, ConfigBase*, qint64, int, int, QVariant, const QString&)
{
    static const char kFunction[] = "PluginClientSettings::EventProcessorEx";
    TraceLog::enter(kFunction);
    TraceLog::leave(kFunction);
}

void PluginClientSettings::CommandProcessor(QString, QVariant, void*, QString, QString, bool, const QString&)
{
    static const char kFunction[] = "PluginClientSettings::CommandProcessor";
    TraceLog::enter(kFunction);
    TraceLog::leave(kFunction);
}

void PluginClientSettings::CommandProcessorEx(QString, ConfigBase*, QVariant, void*, QString, QString, bool,
                                              const QString&)
{
    static const char kFunction[] = "PluginClientSettings::CommandProcessorEx";
    TraceLog::enter(kFunction);
    TraceLog::leave(kFunction);
}

void PluginClientSettings::setSettings(QSharedPointer<ISettings> settings) { m_settings = std::move(settings); }

void PluginClientSettings::setDefaultSettings(QSharedPointer<DefaultClientSettings> defaultSettings)
{
    m_defaultSettings = std::move(defaultSettings);
}

bool PluginClientSettings::pathExists(const QString& path) const { return QFileInfo(path).exists(); }

bool PluginClientSettings::pathIsAbsolute(const QString& path) const { return !QFileInfo(path).isRelative(); }

bool PluginClientSettings::pathIsDir(const QString& path) const { return QFileInfo(path).isDir(); }

bool PluginClientSettings::pathIsWritable(const QString& path) const { return QFileInfo(path).isWritable(); }

bool PluginClientSettings::mkpath(const QString& dirPath) const { return QDir(dirPath).mkpath(QStringLiteral(".")); }

QString PluginClientSettings::clientSettingPath() const
{
    return fromProvider(&DefaultClientSettings::clientSettingPath);
}

QString PluginClientSettings::getSoundPath() const
{
    return QDir::fromNativeSeparators(clientSettingPath() + QDir::separator() + QStringLiteral("sound"));
}

QString PluginClientSettings::getVCAExportPath() const { return fromProvider(&DefaultClientSettings::vcaExportPath); }

bool PluginClientSettings::isNVR() const
{
    const QVariant marker = InstallerRegistry().value(kRegistryNvrValue);
    return !marker.isNull() && marker.toString() == QLatin1String("1");
}

QStringList PluginClientSettings::retrieveHostAllAddresses()
{
    QStringList addresses;
    for (const QHostAddress& address : QNetworkInterface::allAddresses()) {
        const QAbstractSocket::NetworkLayerProtocol protocol = address.protocol();
        if (protocol == QAbstractSocket::IPv4Protocol || protocol == QAbstractSocket::IPv6Protocol)
            addresses.append(address.toString());
    }
    return addresses;
}

ISettings* PluginClientSettings::storeOrWarn(TraceLocation where) const
{
    if (!m_settings)
        TraceLog::warning("QSettings object is invalid.", where);
    return m_settings.data();
}

ISettings* PluginClientSettings::storeOrWarn(const char* functionName, TraceLocation where) const
{
    if (!m_settings)
        TraceLog::warning("%s, QSettings object is invalid.", functionName, where);
    return m_settings.data();
}

QVariant PluginClientSettings::getValueOrSetDefault(const QString& key, const QVariant& defaultValue) const
{
    if (!m_settings->contains(key)) {
        m_settings->setValue(key, defaultValue);
        m_settings->sync();
        return defaultValue;
    }
    return m_settings->value(key, defaultValue);
}

void PluginClientSettings::emitIfAny(ChangeSignal changed)
{
    if (changed)
        (this->*changed)();
}

bool PluginClientSettings::refuseChange(const QString& why, TraceLocation where) const
{
    m_refusedChange = why;
    TraceLog::warning("Change not stored: %s", why.toLocal8Bit().constData(), where);
    return false;
}

bool PluginClientSettings::syncReachedFile(TraceLocation where) const
{
    const QString problem = writeProblem();
    return problem.isEmpty() || refuseChange(problem, where);
}

bool PluginClientSettings::updateStored(bool written, TraceLocation where) const
{
    return syncReachedFile(where) && written;
}

bool PluginClientSettings::isEntryKey(const QString& entry, TraceLocation where) const
{
    return !entry.isEmpty() || refuseChange(QStringLiteral("an empty key names no entry"), where);
}

bool PluginClientSettings::isKeyInGroup(const QString& key, TraceLocation where) const
{
    // Qt takes a slash or a backslash in a key for a path: "/" is the whole group, "a/b" a group of its own.
    if (!key.contains(QLatin1Char('/')) && !key.contains(QLatin1Char('\\')))
        return isEntryKey(key, where);
    return refuseChange(QStringLiteral("the key '%1' holds a slash or backslash").arg(key), where);
}

bool PluginClientSettings::isStorable(const QVariant& value, TraceLocation where) const
{
    return VariantStreamCheck::isStorable(value) ||
           refuseChange(QStringLiteral("the value could not be read back from the settings file"), where);
}

bool PluginClientSettings::storeMapEntry(const QString& group, const QString& key, const QString& entry,
                                         const QVariant& value, TraceLocation where)
{
    ISettings* store = storeOrWarn(where);
    if (!store || !isEntryKey(entry, where) || !isStorable(QVariantMap{{entry, value}}, where))
        return false;
    return updateStored(ClientSettingsStore::updateMapEntry(*store, group, key, entry, value), where);
}
