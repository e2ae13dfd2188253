#pragma once

#include <QObject>
#include <QPluginLoader>
#include <QTemporaryDir>
#include <QVariant>

#include <memory>

class FileSizeLimit;
class ForeignLock;
class PluginBase;
class PreferenceText;
class QQmlEngine;

// Loads the plug-in as pluginhost does, over a temporary settings folder, and
// gives each QML test file the settings object and a way to look at the files.
class QmlTestSetup : public QObject
{
    Q_OBJECT

public:
    QmlTestSetup();
    ~QmlTestSetup() override;

    // What the settings file holds on disk, read afresh.
    Q_INVOKABLE QVariant storedValue(const QString& key) const;
    // Writes the settings file behind the settings object's back, as another client would.
    Q_INVOKABLE void storeBehindItsBack(const QString& key, const QVariant& value) const;
    // Puts a plain file where the settings folder is, so that nothing can be written there, or the folder back.
    Q_INVOKABLE bool blockSettingsFolder(bool blocked) const;
    // Makes every write fail as on a full disk, the file still readable, or lets writes through again.
    Q_INVOKABLE void fillDisk(bool full);
    // Holds the settings file's update lock as another client would, or lets it go; whether it is held as asked.
    Q_INVOKABLE bool holdUpdateLock(bool held);

public slots:
    void qmlEngineAvailable(QQmlEngine* engine);

private:
    QTemporaryDir m_settingsDir;
    QPluginLoader m_loader;
    PluginBase* m_root = nullptr;
    PreferenceText* m_preferenceText = nullptr;
    std::unique_ptr<FileSizeLimit> m_fullDisk;
    std::unique_ptr<ForeignLock> m_otherClientsLock;
};
