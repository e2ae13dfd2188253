#include "Settings.h"

#include "SettingsFileGate.h"
#include "SettingsFileGuard.h"
#include "TraceLog.h"

Settings::Settings(QSettings::Format format, QSettings::Scope scope, const QString& organization,
                   const QString& application, QObject* parent)
    : Settings(SettingsFileGate(format, organization, application), parent)
{
    // The gate knows the files of the system scope, the only one the plug-in keeps files in.
    Q_ASSERT(scope == QSettings::SystemScope);
    Q_UNUSED(scope);
}

Settings::Settings(const SettingsFileGate& gate, QObject* parent)
    : m_admitted(gate)
    , m_settings(gate.format(), gate.scope(), gate.organization(), gate.application(), parent)
{
}

Settings::~Settings()
{
    // Written here, checked, rather than unchecked by QSettings when it goes.
    if (hasUnwrittenChanges())
        sync();
}

void Settings::beginGroup(const QString& prefix)
{
    m_settings.beginGroup(prefix);
    ++m_groupDepth;
}

void Settings::endGroup()
{
    m_settings.endGroup();
    if (m_groupDepth > 0)
        --m_groupDepth;
}

void Settings::sync()
{
    // Qt reads again what other clients wrote, which may be what the gate keeps out; the changes then wait.
    const AdmittedFiles::Change change = m_admitted.admitChanged();
    if (change == AdmittedFiles::Change::Refused)
        return;
    // Without changes of its own Qt only reads what other clients wrote, and finds nothing where no file changed.
    if (!hasUnwrittenChanges()) {
        if (change == AdmittedFiles::Change::ToRead || m_qtHoldsOwnChanges) {
            m_settings.sync();
            m_admitted.noteRead();
            m_qtHoldsOwnChanges = false;
        }
        return;
    }
    // An update without the lock writes nothing, and does not wait for the lock once more.
    if (m_refusingUpdates > 0)
        return;
    // The changes are set again, and the file's keys counted, outside any open group.
    const QStringList groups = leaveGroups();
    writeAtTopLevel();
    reenterGroups(groups);
    reportWriteProblem();
}

bool Settings::contains(const QString& key) const { return m_settings.contains(key); }

QVariant Settings::value(const QString& key, const QVariant& defaultValue) const
{
    return m_settings.value(key, defaultValue);
}

void Settings::setValue(const QString& key, const QVariant& value)
{
    if (m_refusingUpdates > 0)
        return;
    checkBeforeFirstChange();
    m_settings.setValue(key, value);
    m_unwrittenValues.insert(fullKey(key), value);
}

void Settings::setArrayIndex(int i) { m_settings.setArrayIndex(i); }

void Settings::beginWriteArray(const QString& prefix, int size)
{
    m_settings.beginWriteArray(prefix, size);
    // Qt stores the array's size itself.
    m_qtHoldsOwnChanges = true;
}

int Settings::beginReadArray(const QString& prefix) { return m_settings.beginReadArray(prefix); }

void Settings::endArray() { m_settings.endArray(); }

void Settings::remove(const QString& key)
{
    // Qt writes nothing for a removal that finds nothing; kept as a change, it would make the next sync look failed.
    if (m_refusingUpdates > 0 || !holdsAnythingAt(key))
        return;
    checkBeforeFirstChange();
    m_settings.remove(key);
    const QString removed = fullKey(key);
    m_unwrittenValues.remove(removed);
    m_unwrittenRemovals.append(removed);
}

bool Settings::holdsAnythingAt(const QString& key)
{
    if (m_settings.contains(key))
        return true;
    m_settings.beginGroup(key);
    const bool holdsKeys = !m_settings.allKeys().isEmpty();
    m_settings.endGroup();
    return holdsKeys;
}

QStringList Settings::childKeys() const { return m_settings.childKeys(); }

QString Settings::fileName() const { return m_settings.fileName(); }

QString Settings::writeProblem() const
{
    if (!m_refusedUpdate.isEmpty())
        return m_refusedUpdate;
    return m_lastWriteFailed ? m_settings.writeProblem() : QString();
}

QString Settings::updateLockFileName() const { return m_settings.updateLockFileName(); }

void Settings::beginRefusingChanges(const QString& why)
{
    ++m_refusingUpdates;
    m_refusedUpdate = QStringLiteral("%1 cannot be written: the update is not made: it %2").arg(fileName(), why);
}

void Settings::endRefusingChanges() { --m_refusingUpdates; }

void Settings::checkBeforeFirstChange()
{
    if (m_changed)
        return;
    m_changed = true;
    SettingsFileGuard::keepCopyBeforeLossyRewrite(m_settings);
}

QStringList Settings::leaveGroups()
{
    // Qt tells only the joined prefix of the open groups: each one's is taken on the way out.
    QStringList prefixes;
    for (; m_groupDepth > 0; --m_groupDepth) {
        prefixes.prepend(m_settings.group());
        m_settings.endGroup();
    }
    return prefixes;
}

void Settings::reenterGroups(const QStringList& prefixes)
{
    QString outer;
    for (const QString& prefix : prefixes) {
        // A group opened with an empty name adds nothing to the prefix.
        const QString own = prefix == outer ? QString() : outer.isEmpty() ? prefix : prefix.mid(outer.size() + 1);
        m_settings.beginGroup(own);
        ++m_groupDepth;
        outer = prefix;
    }
}

QString Settings::fullKey(const QString& key) const
{
    const QString group = m_settings.group();
    return group.isEmpty() ? key : group + QLatin1Char('/') + key;
}

bool Settings::hasUnwrittenChanges() const { return !m_unwrittenValues.isEmpty() || !m_unwrittenRemovals.isEmpty(); }

void Settings::writeAtTopLevel()
{
    // This write's outcome is what writeProblem() tells from now on.
    m_refusedUpdate.clear();
    // Qt forgets the changes of a write it believes complete: set them again after one that was cut short.
    if (m_lastWriteFailed)
        reapplyUnwritten();
    const CheckedSettingsFile::Outcome outcome = m_settings.writeChecked();
    m_lastWriteFailed = outcome != CheckedSettingsFile::Outcome::Written;
    if (m_lastWriteFailed)
        return;
    m_admitted.noteWritten(m_settings.writtenIdentity());
    m_qtHoldsOwnChanges = false;
    m_unwrittenValues.clear();
    m_unwrittenRemovals.clear();
}

void Settings::reapplyUnwritten()
{
    for (const QString& removed : qAsConst(m_unwrittenRemovals))
        m_settings.remove(removed);
    for (auto value = m_unwrittenValues.constBegin(); value != m_unwrittenValues.constEnd(); ++value)
        m_settings.setValue(value.key(), value.value());
}

void Settings::reportWriteProblem() const
{
    if (!m_lastWriteFailed || !TraceLog::accepts(TraceLog::LevelWarning, TraceLocation::here()))
        return;
    TraceLog::writeAccepted("Settings::sync, settings file (%s) %s; the changes stay in memory for the next sync.",
                            m_settings.fileName().toLocal8Bit().constData(),
                            m_settings.writeFailure().toLocal8Bit().constData());
}
