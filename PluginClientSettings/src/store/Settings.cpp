#include "store/Settings.h"

#include "store/FileLock.h"
#include "store/SettingsFileGate.h"
#include "store/SettingsFileGuard.h"
#include "store/SettingsFileOnDisk.h"
#include "trace/TraceLog.h"

namespace {

// As long as an update waits for the lock: a merge is the end of one.
constexpr int kMergeLockWaitMs = 10000;

// Whether key is removed with removed: it, or a key inside it as a group.
bool isRemovedWith(const QString& key, const QString& removed)
{
    return removed.isEmpty() || key == removed || key.startsWith(removed + QLatin1Char('/'));
}

} // namespace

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
    m_going = true;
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
        if (change == AdmittedFiles::Change::ToRead) {
            m_settings.sync();
            m_admitted.noteRead();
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
    const QString full = fullKey(key);
    // Set outside an update, a value replaces the whole one, as its writer means it to.
    if (m_updates > 0)
        noteWholeValue(key, full, value);
    else if (!m_wholeValuesToMerge.isEmpty())
        m_wholeValuesToMerge.remove(full);
    m_settings.setValue(key, value);
    m_unwrittenValues.insert(full, value);
}

void Settings::noteWholeValue(const QString& key, const QString& full, const QVariant& value)
{
    for (QMap<QString, WholeValueChange>* changes : {&m_wholeValuesToMerge, &m_wholeValuesOfThisUpdate}) {
        const auto change = changes->find(full);
        if (change != changes->end()) {
            change->leaveAt(value);
            return;
        }
    }
    m_wholeValuesOfThisUpdate.insert(full, WholeValueChange(m_settings.value(key), value));
}

void Settings::forgetWholeValues(const QString& removed)
{
    if (m_wholeValuesOfThisUpdate.isEmpty() && m_wholeValuesToMerge.isEmpty())
        return;
    // Qt takes "group/" for the group.
    const QString whole = removed.endsWith(QLatin1Char('/')) ? removed.chopped(1) : removed;
    for (QMap<QString, WholeValueChange>* changes : {&m_wholeValuesOfThisUpdate, &m_wholeValuesToMerge}) {
        for (auto change = changes->begin(); change != changes->end();)
            change = isRemovedWith(change.key(), whole) ? changes->erase(change) : std::next(change);
    }
}

void Settings::setArrayIndex(int i) { m_settings.setArrayIndex(i); }

void Settings::beginWriteArray(const QString& prefix, int size)
{
    m_settings.beginWriteArray(prefix, size);
    // Qt stores the array's size itself, and writes it at its next sync.
    m_admitted.letQtLookAtNextSync();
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
    forgetWholeValues(removed);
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

void Settings::beginUpdate() { ++m_updates; }

void Settings::endUpdate()
{
    if (--m_updates > 0)
        return;
    // What the update could not write was read under a lock no longer held: it is made again on the value
    // stored by the time it is written.
    m_wholeValuesToMerge.insert(m_wholeValuesOfThisUpdate);
    m_wholeValuesOfThisUpdate.clear();
}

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

void Settings::doubtLastRead() { m_admitted.letQtLookAtNextSync(); }

bool Settings::hasUnwrittenChanges() const { return !m_unwrittenValues.isEmpty() || !m_unwrittenRemovals.isEmpty(); }

void Settings::writeAtTopLevel()
{
    // This write's outcome is what writeProblem() tells from now on.
    m_refusedUpdate.clear();
    if (m_wholeValuesToMerge.isEmpty()) {
        writeChanges();
        return;
    }
    // Held from the read of the stored values to the write: no other client's update comes in between. After one
    // wait in vain later merges only try, as writes do: each would stop the client as long again. When the store
    // goes, what it kept is written without the lock if need be, as its other changes are: a whole value is made
    // on the file as it is then, not written as it was left long before.
    const FileLock lock(updateLockFileName(), m_mergeLockRefused && !m_going ? 0 : kMergeLockWaitMs);
    m_mergeLockRefused = lock.state() == FileLock::State::Refused;
    if (m_mergeLockRefused && !m_going) {
        refuseMerge(QStringLiteral("locked: ") + lock.problem());
        return;
    }
    const SettingsFileOnDisk stored(fileName(), m_settings.format(), m_settings.iniCodec());
    if (!stored.isRead()) {
        refuseMerge(QStringLiteral("read"));
        return;
    }
    mergeWholeValues(stored);
    writeChanges();
}

void Settings::refuseMerge(const QString& why)
{
    const QString failure =
        QStringLiteral("cannot be written: an update is to be made again on the stored file, which cannot be ") + why;
    m_refusedUpdate = fileName() + QLatin1Char(' ') + failure;
    traceUnwritten(failure);
}

void Settings::mergeWholeValues(const SettingsFileOnDisk& stored)
{
    for (auto change = m_wholeValuesToMerge.constBegin(); change != m_wholeValuesToMerge.constEnd(); ++change) {
        const QVariant merged = change->appliedTo(stored.value(change.key()));
        m_settings.setValue(change.key(), merged);
        m_unwrittenValues.insert(change.key(), merged);
    }
}

void Settings::writeChanges()
{
    // Qt forgets the changes of a write it believes complete: set them again after one that was cut short.
    if (m_lastWriteFailed)
        reapplyUnwritten();
    const CheckedSettingsFile::Outcome outcome = m_settings.writeChecked();
    m_lastWriteFailed = outcome != CheckedSettingsFile::Outcome::Written;
    if (m_lastWriteFailed)
        return;
    m_admitted.noteWritten(m_settings.writtenIdentity());
    m_unwrittenValues.clear();
    m_unwrittenRemovals.clear();
    m_wholeValuesOfThisUpdate.clear();
    m_wholeValuesToMerge.clear();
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
    if (m_lastWriteFailed && m_refusedUpdate.isEmpty())
        traceUnwritten(m_settings.writeFailure());
}

void Settings::traceUnwritten(const QString& failure) const
{
    if (!TraceLog::accepts(TraceLog::LevelWarning, TraceLocation::here()))
        return;
    TraceLog::writeAccepted("Settings::sync, settings file (%s) %s; the changes stay in memory for the next sync.",
                            m_settings.fileName().toLocal8Bit().constData(), failure.toLocal8Bit().constData());
}
