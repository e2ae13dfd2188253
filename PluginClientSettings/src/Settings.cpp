#include "Settings.h"

#include "SettingsFileGuard.h"
#include "TraceLog.h"

Settings::Settings(QSettings::Format format, QSettings::Scope scope, const QString& organization,
                   const QString& application, QObject* parent)
    : m_settings(format, scope, organization, application, parent)
{
    SettingsFileGuard::removeUnloadableValues(m_settings.fileName());
}

void Settings::beginGroup(const QString& prefix) { m_settings.beginGroup(prefix); }

void Settings::endGroup() { m_settings.endGroup(); }

void Settings::sync()
{
    m_settings.sync();
    const QSettings::Status status = m_settings.status();
    if (status == QSettings::NoError || !TraceLog::accepts(TraceLog::LevelWarning, TraceLocation::here()))
        return;
    const char* problem = status == QSettings::AccessError ? "cannot be written" : "is not a valid settings file";
    TraceLog::writeAccepted("Settings::sync, settings file (%s) %s; changes are kept for this session only.",
                            m_settings.fileName().toLocal8Bit().constData(), problem);
}

bool Settings::contains(const QString& key) const { return m_settings.contains(key); }

QVariant Settings::value(const QString& key, const QVariant& defaultValue) const
{
    return m_settings.value(key, defaultValue);
}

void Settings::setValue(const QString& key, const QVariant& value)
{
    checkBeforeFirstChange();
    m_settings.setValue(key, value);
}

void Settings::setArrayIndex(int i) { m_settings.setArrayIndex(i); }

void Settings::beginWriteArray(const QString& prefix, int size) { m_settings.beginWriteArray(prefix, size); }

int Settings::beginReadArray(const QString& prefix) { return m_settings.beginReadArray(prefix); }

void Settings::endArray() { m_settings.endArray(); }

void Settings::remove(const QString& key)
{
    checkBeforeFirstChange();
    m_settings.remove(key);
}

QStringList Settings::childKeys() const { return m_settings.childKeys(); }

QString Settings::fileName() const { return m_settings.fileName(); }

void Settings::checkBeforeFirstChange()
{
    if (m_changed)
        return;
    m_changed = true;
    SettingsFileGuard::keepCopyBeforeLossyRewrite(m_settings);
}
