#include "object/OutsideChangeReporter.h"

#include "PreferenceCatalogue.h"

#include <QDataStream>
#include <QDateTime>
#include <QMetaMethod>
#include <QSet>
#include <QTimer>

namespace {

const QString kSignalEntry = QStringLiteral("signal");
const QString kClockAnswer = QStringLiteral("<the current time>");

QByteArray streamed(const QVariant& value)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream << value;
    return bytes;
}

// QVariant's == holds a NaN unequal to itself: one read from a file would be a change at every pass.
bool isSameValue(const QVariant& value, const QVariant& other)
{
    return value == other || streamed(value) == streamed(other);
}

} // namespace

OutsideChangeReporter::OutsideChangeReporter(QObject& settings, PreferenceCatalogue& catalogue,
                                             const QStringList& files, std::function<void()> load, QObject* parent)
    : QObject(parent)
    , m_settings(settings)
    , m_catalogue(catalogue)
    , m_load(std::move(load))
    , m_watcher(files)
{
    connect(&m_watcher, &SettingsFileWatcher::changed, this, &OutsideChangeReporter::reportChanges);
    // What the pages have read by the time the event loop runs is what they were told.
    QTimer::singleShot(0, this, &OutsideChangeReporter::start);
}

void OutsideChangeReporter::reportChanges()
{
    m_load();
    // All are noted as reported before the first handler runs, so that a handler's own write compares with them.
    QSet<int> emitted;
    for (const Preference& preference : changedSinceReported()) {
        if (emitted.contains(preference.signalIndex))
            continue;
        emitted.insert(preference.signalIndex);
        m_catalogue.emitPreferenceChanged(preference.name);
    }
}

void OutsideChangeReporter::noteOwnChange()
{
    const int signalIndex = senderSignalIndex();
    const QVariantMap current = currentValues();
    for (const Preference& preference : qAsConst(m_preferences)) {
        if (preference.signalIndex == signalIndex)
            m_reported.insert(preference.name, current.value(preference.name));
    }
}

void OutsideChangeReporter::start()
{
    listPreferences();
    m_reported = currentValues();
}

void OutsideChangeReporter::listPreferences()
{
    const QMetaObject* meta = m_settings.metaObject();
    const QMetaMethod ownChange = metaObject()->method(metaObject()->indexOfSlot("noteOwnChange()"));
    QSet<int> connected;
    for (const QString& name : m_catalogue.preferenceNames()) {
        const QString signal = m_catalogue.describePreference(name).value(kSignalEntry).toString();
        if (signal.isEmpty())
            continue;
        const int signalIndex = meta->indexOfSignal(QByteArray(signal.toLatin1() + "()").constData());
        m_preferences.append(Preference{name, signalIndex});
        if (!connected.contains(signalIndex)) {
            connected.insert(signalIndex);
            connect(&m_settings, meta->method(signalIndex), this, ownChange);
        }
    }
}

QVariantMap OutsideChangeReporter::currentValues() const
{
    const QDateTime before = QDateTime::currentDateTime();
    QVariantMap values = m_catalogue.preferenceSnapshot();
    const QDateTime after = QDateTime::currentDateTime();
    // An unset expiry is answered with the current time, another at every read: compared as the clock itself.
    for (QVariant& value : values) {
        if (value.userType() == QMetaType::QDateTime && value.toDateTime() >= before && value.toDateTime() <= after)
            value = kClockAnswer;
    }
    return values;
}

QVector<OutsideChangeReporter::Preference> OutsideChangeReporter::changedSinceReported()
{
    const QVariantMap current = currentValues();
    QVector<Preference> changed;
    for (const Preference& preference : qAsConst(m_preferences)) {
        const QVariant value = current.value(preference.name);
        if (isSameValue(value, m_reported.value(preference.name)))
            continue;
        m_reported.insert(preference.name, value);
        changed.append(preference);
    }
    return changed;
}
