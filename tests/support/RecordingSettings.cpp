/*
 * Keeps values in a map under their full keys and appends a note to the operations list on each
 * call of the store's interface. The notes show the key as the caller gave it, while the map is
 * reached through fullKey, which puts the open groups in front. With group A open, value("b") is
 * noted as value(b) and reads A/b.
 */
#include "RecordingSettings.h"

void RecordingSettings::beginGroup(const QString& prefix)
{
    operations.append(QStringLiteral("beginGroup(%1)").arg(prefix));
    m_groups.append(prefix);
}

void RecordingSettings::endGroup()
{
    operations.append(QStringLiteral("endGroup"));
    // An endGroup without a matching beginGroup is still recorded but leaves the empty list alone,
    // as removeLast needs an element.
    if (!m_groups.isEmpty())
        m_groups.removeLast();
}

void RecordingSettings::sync() { operations.append(QStringLiteral("sync")); }

bool RecordingSettings::contains(const QString& key) const
{
    operations.append(QStringLiteral("contains(%1)").arg(key));
    return values.contains(fullKey(key));
}

QVariant RecordingSettings::value(const QString& key, const QVariant& defaultValue) const
{
    operations.append(QStringLiteral("value(%1)").arg(key));
    return values.value(fullKey(key), defaultValue);
}

void RecordingSettings::setValue(const QString& key, const QVariant& value)
{
    operations.append(QStringLiteral("setValue(%1)").arg(key));
    values.insert(fullKey(key), value);
}

// Only recorded: the index does not become part of the keys used afterwards.
void RecordingSettings::setArrayIndex(int i) { operations.append(QStringLiteral("setArrayIndex(%1)").arg(i)); }

void RecordingSettings::beginWriteArray(const QString& prefix, int)
{
    operations.append(QStringLiteral("beginWriteArray(%1)").arg(prefix));
}

int RecordingSettings::beginReadArray(const QString& prefix)
{
    operations.append(QStringLiteral("beginReadArray(%1)").arg(prefix));
    // Arrays are not modelled, so each reads as empty and a loop over its size does nothing.
    return 0;
}

void RecordingSettings::endArray() { operations.append(QStringLiteral("endArray")); }

void RecordingSettings::remove(const QString& key)
{
    operations.append(QStringLiteral("remove(%1)").arg(key));
    // Removes just this one key; keys below it stay in the map.
    values.remove(fullKey(key));
}

QStringList RecordingSettings::childKeys() const
{
    operations.append(QStringLiteral("childKeys"));
    // The closing slash keeps group A from matching a key such as AB/c.
    const QString prefix = m_groups.isEmpty() ? QString() : m_groups.join(QLatin1Char('/')) + QLatin1Char('/');
    QStringList keys;
    for (auto entry = values.constBegin(); entry != values.constEnd(); ++entry) {
        // Only direct children count: in group A, A/b yields b, while A/b/c is left out. The map's
        // order makes the result sorted.
        if (entry.key().startsWith(prefix) && !entry.key().mid(prefix.size()).contains(QLatin1Char('/')))
            keys.append(entry.key().mid(prefix.size()));
    }
    return keys;
}

QString RecordingSettings::fullKey(const QString& key) const
{
    return m_groups.isEmpty() ? key : m_groups.join(QLatin1Char('/')) + QLatin1Char('/') + key;
}
