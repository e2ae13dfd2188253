/*
 * Answers lookups from a map that the constructor fills from the file. The group and array calls
 * only move m_groups, which turns a relative key into the full key the map is searched by. Calls
 * that would write leave the map alone, so answers depend on the file as read and the current
 * group.
 */
#include "store/StoredValues.h"

#include "store/IniFormat.h"

namespace {

const QString kSizeKey = QStringLiteral("size");

} // namespace

StoredValues::StoredValues(const QString& fileName)
    : m_fileName(fileName)
{
    // Whatever a failed read left in the map is dropped, so lookups give their defaults.
    if (!IniFormat::readStored(fileName, &m_values))
        m_values.clear();
}

void StoredValues::beginGroup(const QString& prefix) { m_groups.beginGroup(prefix); }

void StoredValues::endGroup() { m_groups.endGroup(); }

// The values were read once: a new process reads the file when it starts.
void StoredValues::sync() {}

bool StoredValues::contains(const QString& key) const
{
    const QString full = m_groups.keyFor(key);
    return !full.isEmpty() && m_values.contains(full);
}

QVariant StoredValues::value(const QString& key, const QVariant& defaultValue) const
{
    const QString full = m_groups.keyFor(key);
    return full.isEmpty() ? defaultValue : m_values.value(full, defaultValue);
}

// Only looked at: what is set is not kept, as nothing of it would reach the file.
void StoredValues::setValue(const QString&, const QVariant&) {}

void StoredValues::setArrayIndex(int i) { m_groups.setArrayIndex(i); }

void StoredValues::beginWriteArray(const QString& prefix, int size) { m_groups.beginArray(prefix, size < 0); }

int StoredValues::beginReadArray(const QString& prefix)
{
    m_groups.beginArray(prefix, false);
    // Looked up after the array is opened, since the key is relative to it; a missing size gives
    // 0.
    return value(kSizeKey).toInt();
}

void StoredValues::endArray()
{
    int guessedSize = 0;
    m_groups.endArray(&guessedSize);
}

void StoredValues::remove(const QString&) {}

QStringList StoredValues::childKeys() const
{
    const QString group = m_groups.group();
    const QString prefix = group.isEmpty() ? QString() : group + QLatin1Char('/');
    QStringList keys;
    for (auto entry = m_values.constBegin(); entry != m_values.constEnd(); ++entry) {
        // In group "a" the prefix "a/" turns "a/b" into child "b", while "a/b/c" leaves "b/c" and
        // is passed over.
        const QString child = entry.key().mid(prefix.size());
        if (entry.key().startsWith(prefix) && !child.contains(QLatin1Char('/')))
            keys.append(child);
    }
    return keys;
}

QString StoredValues::fileName() const { return m_fileName; }
