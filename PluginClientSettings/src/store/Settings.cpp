#include "store/Settings.h"

#include "store/FileLock.h"
#include "store/IniFormat.h"
#include "store/QtAnswerGeneration.h"
#include "store/SettingsFileBeforeRead.h"
#include "trace/TraceLog.h"

#include <QSet>

namespace {

// Long enough for many other clients' whole writes on a loaded machine.
constexpr int kLockWaitMs = 10000;

bool isWithin(const QString& key, const QString& removed)
{
    return removed.isEmpty() || key == removed || key.startsWith(removed + QLatin1Char('/'));
}

} // namespace

Settings::Settings(QSettings::Format format, QSettings::Scope scope, const QString& organization,
                   const QString& application, QObject* parent)
    : m_file(format == QSettings::IniFormat ? IniFormat::ini() : format, organization, application, parent)
{
    // The gate knows the files of the system scope, the only one the plug-in keeps files in.
    Q_ASSERT(scope == QSettings::SystemScope);
    Q_UNUSED(scope);
}

Settings::~Settings()
{
    // Written here, under the lock, or not at all: Qt's own write when it goes is refused by the format.
    if (hasUnwrittenChanges())
        sync();
}

bool Settings::Change::covers(const QString& full) const { return removal ? isWithin(full, key) : key == full; }

void Settings::beginGroup(const QString& prefix) { m_groups.beginGroup(prefix); }

void Settings::endGroup() { m_groups.endGroup(); }

void Settings::sync()
{
    if (!hasUnwrittenChanges()) {
        m_file.readAgain();
        return;
    }
    // After one wait in vain, later writes only try: each would stop the client as long again.
    const int waitMs = m_lockRefused && !FileLock::isHeldHere(updateLockFileName()) ? 0 : kLockWaitMs;
    const SettingsFile::Outcome outcome = m_file.writeLocked([this] { return handChangesToQt(); }, waitMs);
    m_lockRefused = outcome == SettingsFile::Outcome::LockRefused;
    switch (outcome) {
    case SettingsFile::Outcome::Written:
        m_wholeValuesOfThisUpdate.clear();
        m_wholeValuesToMerge.clear();
        break;
    case SettingsFile::Outcome::LockRefused:
        // Made from what this client read, perhaps before another client's update: never made later.
        m_changes.clear();
        m_wholeValuesOfThisUpdate.clear();
        break;
    case SettingsFile::Outcome::NotWritten:
    case SettingsFile::Outcome::Unreachable:
        break;
    }
}

bool Settings::contains(const QString& key) const
{
    const QString full = m_groups.keyFor(key);
    if (full.isEmpty())
        return false;
    if (const Change* change = latestChangeOf(full))
        return !change->removal;
    return qtAnswerFor(full).found;
}

QVariant Settings::value(const QString& key, const QVariant& defaultValue) const
{
    if (key.isEmpty()) {
        qWarning("QSettings::value: Empty key passed");
        return QVariant();
    }
    const QString full = m_groups.keyFor(key);
    if (full.isEmpty())
        return defaultValue;
    if (const Change* change = latestChangeOf(full))
        return change->removal ? defaultValue : change->value;
    const QtAnswerMemo::Answer& answer = qtAnswerFor(full);
    return answer.found ? answer.value : defaultValue;
}

void Settings::setValue(const QString& key, const QVariant& value)
{
    // Made from a value read without the lock: never stored.
    if (m_updateRefused)
        return;
    const QString full = m_groups.keyFor(key);
    // Qt stores nothing, or a key its reader never finds, for these.
    if (full.isEmpty()) {
        qWarning("QSettings::setValue: Empty key passed");
        return;
    }
    // Set outside an update, a value replaces the whole one, as its writer means it to.
    if (m_updates > 0)
        noteWholeValue(full, value);
    else
        m_wholeValuesToMerge.remove(full);
    m_changes.append(Change{full, value, false});
}

void Settings::setArrayIndex(int i) { m_groups.setArrayIndex(i); }

void Settings::beginWriteArray(const QString& prefix, int size)
{
    m_groups.beginArray(prefix, size < 0);
    if (size < 0)
        remove(QStringLiteral("size"));
    else
        setValue(QStringLiteral("size"), size);
}

int Settings::beginReadArray(const QString& prefix)
{
    m_groups.beginArray(prefix, false);
    return value(QStringLiteral("size")).toInt();
}

void Settings::endArray()
{
    int size = 0;
    const QString sizeKey = m_groups.endArray(&size);
    if (!sizeKey.isEmpty())
        m_changes.append(Change{sizeKey, size, false});
}

void Settings::remove(const QString& key)
{
    if (m_updateRefused)
        return;
    const QString removed = m_groups.removalFor(key);
    m_changes.append(Change{removed, QVariant(), true});
    for (QMap<QString, WholeValueChange>* changes : {&m_wholeValuesOfThisUpdate, &m_wholeValuesToMerge}) {
        for (auto change = changes->begin(); change != changes->end();)
            change = isWithin(change.key(), removed) ? changes->erase(change) : std::next(change);
    }
}

QStringList Settings::childKeys() const
{
    const QString group = m_groups.group();
    const QString prefix = group.isEmpty() ? QString() : group + QLatin1Char('/');
    auto& file = const_cast<SettingsFile&>(m_file);
    file.beginGroup(group);
    QStringList keys = file.childKeys();
    file.endGroup();
    for (const Change& change : m_changes) {
        if (change.removal) {
            if (isWithin(group, change.key))
                keys.clear();
            else if (change.key.startsWith(prefix) && !change.key.midRef(prefix.size()).contains(QLatin1Char('/')))
                keys.removeAll(change.key.mid(prefix.size()));
            continue;
        }
        const QString child = change.key.mid(prefix.size());
        if (change.key.startsWith(prefix) && !child.contains(QLatin1Char('/')) && !keys.contains(child))
            keys.append(child);
    }
    std::sort(keys.begin(), keys.end());
    return keys;
}

QString Settings::fileName() const { return m_file.fileName(); }

QString Settings::writeProblem() const { return m_file.writeProblem(); }

QStringList Settings::watchedFiles() const { return {m_file.fileName()}; }

bool Settings::beginUpdate()
{
    if (m_updates++ == 0) {
        m_updateLock = std::make_unique<FileLock>(updateLockFileName(), kLockWaitMs);
        if (m_updateLock->state() == FileLock::State::Refused)
            return refuseUpdate(QStringLiteral("it cannot be locked: %1").arg(m_updateLock->problem()));
    }
    if (m_updateRefused)
        return false;
    // Qt reads a file it cannot reach as empty: a whole value built on that would replace the stored one.
    if (!readAsItIsUnderLock())
        return refuseUpdate(QStringLiteral("the file or its folder changed while Qt read it, twice"));
    if (m_file.isUnreachable())
        return refuseUpdate(QStringLiteral("the file cannot be read"));
    return true;
}

bool Settings::readAsItIsUnderLock()
{
    for (int attempt = 0; attempt < 2; ++attempt) {
        const bool writes = hasUnwrittenChanges();
        const SettingsFileBeforeRead before(fileName());
        sync();
        // A write leaves in Qt's memory what it wrote; a read, what it found, which may be nothing while the
        // folder was away for a moment. Qt reads again at the next sync where it found nothing.
        if ((writes && writeProblem().isEmpty()) || !before.changed())
            return true;
    }
    return false;
}

bool Settings::refuseUpdate(const QString& why)
{
    m_updateRefused = true;
    m_file.setWriteProblem(QStringLiteral("cannot be written: the update is not made: %1").arg(why));
    return false;
}

void Settings::endUpdate()
{
    if (--m_updates > 0)
        return;
    m_updateLock.reset();
    m_updateRefused = false;
    // What the update could not write was read under a lock no longer held: it is made again on the value
    // stored by the time it is written.
    m_wholeValuesToMerge.insert(m_wholeValuesOfThisUpdate);
    m_wholeValuesOfThisUpdate.clear();
}

bool Settings::hasUnwrittenChanges() const
{
    return !m_changes.isEmpty() || m_file.holdsUnwrittenChanges() || !m_wholeValuesToMerge.isEmpty();
}

QString Settings::updateLockFileName() const { return m_file.updateLockFileName(); }

const Settings::Change* Settings::latestChangeOf(const QString& full) const
{
    for (auto change = m_changes.crbegin(); change != m_changes.crend(); ++change) {
        if (change->covers(full))
            return &*change;
    }
    return nullptr;
}

const QtAnswerMemo::Answer& Settings::qtAnswerFor(const QString& full) const
{
    if (const QtAnswerMemo::Answer* known = m_qtAnswers.find(full))
        return *known;
    const quint64 asked = QtAnswerGeneration::current();
    QtAnswerMemo::Answer answer;
    answer.value = m_file.value(full);
    // An invalid answer is a missing key or a value stored as invalid.
    answer.found = answer.value.isValid() || m_file.contains(full);
    return m_qtAnswers.remember(full, answer, asked);
}

void Settings::noteWholeValue(const QString& full, const QVariant& value)
{
    for (QMap<QString, WholeValueChange>* changes : {&m_wholeValuesToMerge, &m_wholeValuesOfThisUpdate}) {
        const auto change = changes->find(full);
        if (change != changes->end()) {
            change->leaveAt(value);
            return;
        }
    }
    const Change* pending = latestChangeOf(full);
    const QVariant before = pending ? pending->value : m_file.value(full);
    m_wholeValuesOfThisUpdate.insert(full, WholeValueChange(before, value));
}

bool Settings::handChangesToQt()
{
    bool handed = false;
    for (const Change& change : qAsConst(m_changes)) {
        if (!change.removal) {
            m_file.setValue(change.key, change.value);
            handed = true;
        } else if (fileHoldsAnythingAt(change.key)) {
            // Qt writes nothing for a removal that finds nothing.
            m_file.remove(change.key);
            handed = true;
        }
    }
    m_changes.clear();
    // Last: an update's whole value is made on the stored one, whatever the update set before.
    if (!m_wholeValuesToMerge.isEmpty()) {
        mergeWholeValues();
        handed = true;
    }
    return handed;
}

void Settings::mergeWholeValues()
{
    // Under the lock: the stored values are the latest, read by the format's own reader.
    QSettings::SettingsMap stored;
    if (!IniFormat::readStored(m_file.fileName(), &stored))
        return;
    for (auto change = m_wholeValuesToMerge.constBegin(); change != m_wholeValuesToMerge.constEnd(); ++change)
        m_file.setValue(change.key(), change->appliedTo(stored.value(change.key())));
}

bool Settings::fileHoldsAnythingAt(const QString& key)
{
    const bool fallbacks = m_file.fallbacksEnabled();
    m_file.setFallbacksEnabled(false);
    bool holds = key.isEmpty() ? !m_file.allKeys().isEmpty() : m_file.contains(key);
    if (!holds) {
        m_file.beginGroup(key);
        holds = !m_file.allKeys().isEmpty();
        m_file.endGroup();
    }
    m_file.setFallbacksEnabled(fallbacks);
    return holds;
}
