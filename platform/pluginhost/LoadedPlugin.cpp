#include "LoadedPlugin.h"

#include "PluginBase.h"
#include "PreferenceCatalogue.h"

#include <QJsonObject>

namespace {

const QString kExpectedClassName = QStringLiteral("PluginClientSettings");

} // namespace

LoadedPlugin::LoadedPlugin(const QString& path)
    : m_path(path)
    , m_loader(path)
{
}

LoadedPlugin::~LoadedPlugin()
{
    delete m_root;
    if (m_loader.isLoaded())
        m_loader.unload();
}

bool LoadedPlugin::load()
{
    const QJsonObject metaData = m_loader.metaData();
    if (metaData.isEmpty()) {
        m_error = QStringLiteral("%1 is not a plug-in: %2").arg(m_path, m_loader.errorString());
        return false;
    }
    const QString iid = metaData.value(QStringLiteral("IID")).toString();
    if (iid != QLatin1String(PluginBase_iid)) {
        m_error = QStringLiteral("%1 is a plug-in for interface '%2', not '%3'")
                      .arg(m_path, iid, QLatin1String(PluginBase_iid));
        return false;
    }
    const QString className = metaData.value(QStringLiteral("className")).toString();
    if (className != kExpectedClassName) {
        m_error = QStringLiteral("%1 holds plug-in class '%2', not '%3'")
                      .arg(m_path, className, kExpectedClassName);
        return false;
    }
    QObject* instance = m_loader.instance();
    m_root = qobject_cast<PluginBase*>(instance);
    if (!m_root) {
        m_error = QStringLiteral("%1 could not be loaded: %2").arg(m_path, m_loader.errorString());
        return false;
    }
    m_catalogue = qobject_cast<PreferenceCatalogue*>(instance);
    if (!m_catalogue) {
        m_error = QStringLiteral("%1 has no preference catalogue ('%2')").arg(m_path, QLatin1String(PreferenceCatalogue_iid));
        return false;
    }
    return true;
}

bool LoadedPlugin::initialise(QQmlContext* context, void* hostHandle, FrameworkWrapperBase* wrapper)
{
    return m_root->InitialPluginBase(context, hostHandle, wrapper);
}

PluginBase* LoadedPlugin::root() const { return m_root; }

PreferenceCatalogue* LoadedPlugin::catalogue() const { return m_catalogue; }

QString LoadedPlugin::errorString() const { return m_error; }
