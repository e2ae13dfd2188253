#pragma once

#include <QPluginLoader>
#include <QString>

class PluginBase;
class PreferenceCatalogue;
class QQmlContext;
class FrameworkWrapperBase;

// Loads the settings plug-in the way the client framework does: checks its
// metadata, takes its root object as a PluginBase and initialises it; the tools
// reach its preferences through its PreferenceCatalogue. The root object is
// deleted before the library is unloaded.
class LoadedPlugin
{
public:
    explicit LoadedPlugin(const QString& path);
    ~LoadedPlugin();

    LoadedPlugin(const LoadedPlugin&) = delete;
    LoadedPlugin& operator=(const LoadedPlugin&) = delete;

    // False with errorString() set when the file is not a settings plug-in.
    bool load();
    bool initialise(QQmlContext* context, void* hostHandle, FrameworkWrapperBase* wrapper);
    PluginBase* root() const;
    PreferenceCatalogue* catalogue() const;
    QString errorString() const;

private:
    QString m_path;
    QPluginLoader m_loader;
    PluginBase* m_root = nullptr;
    PreferenceCatalogue* m_catalogue = nullptr;
    QString m_error;
};
