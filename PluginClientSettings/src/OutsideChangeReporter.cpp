#include "OutsideChangeReporter.h"

#include "PluginClientSettings.h"
#include "SettingsFileGuard.h"

#include <QDateTime>
#include <QMetaMethod>
#include <QTimer>

namespace {

const QString kClockAnswer = QStringLiteral("<the current time>");

} // namespace

OutsideChangeReporter::OutsideChangeReporter(PluginClientSettings& settings, const QStringList& files,
                                             std::function<void()> load, QObject* parent)
    : QObject(parent)
    , m_settings(settings)
    , m_files(files)
    , m_load(std::move(load))
    , m_watcher(files)
{
    listPreferences();
    connect(&m_watcher, &SettingsFileWatcher::changed, this, &OutsideChangeReporter::reportChanges);
    // What the pages have read by the time the event loop runs is what they were told.
    QTimer::singleShot(0, this, &OutsideChangeReporter::rememberReported);
}

void OutsideChangeReporter::reportChanges()
{
    for (const QString& file : m_files)
        SettingsFileGuard::removeUnloadableValues(file);
    m_load();
    for (int preference = 0; preference < m_preferences.size(); ++preference) {
        const QVariant value = currentValue(preference);
        if (value == m_reported.at(preference))
            continue;
        m_reported[preference] = value;
        m_preferences.at(preference).notifySignal().invoke(&m_settings, Qt::DirectConnection);
    }
}

void OutsideChangeReporter::noteOwnChange()
{
    const int signalIndex = senderSignalIndex();
    for (int preference = 0; preference < m_preferences.size(); ++preference) {
        if (m_preferences.at(preference).notifySignalIndex() == signalIndex)
            m_reported[preference] = currentValue(preference);
    }
}

void OutsideChangeReporter::listPreferences()
{
    const QMetaObject* meta = m_settings.metaObject();
    const QMetaMethod ownChange = metaObject()->method(metaObject()->indexOfSlot("noteOwnChange()"));
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        if (!property.hasNotifySignal())
            continue;
        m_preferences.append(property);
        connect(&m_settings, property.notifySignal(), this, ownChange);
    }
    m_reported.resize(m_preferences.size());
}

void OutsideChangeReporter::rememberReported()
{
    for (int preference = 0; preference < m_preferences.size(); ++preference)
        m_reported[preference] = currentValue(preference);
}

QVariant OutsideChangeReporter::currentValue(int preference) const
{
    // An unset expiry is answered with the current time, another at every read: compared as the clock itself.
    const QDateTime before = QDateTime::currentDateTime();
    const QVariant value = m_preferences.at(preference).read(&m_settings);
    if (value.userType() == QMetaType::QDateTime && value.toDateTime() >= before &&
        value.toDateTime() <= QDateTime::currentDateTime())
        return kClockAnswer;
    return value;
}
