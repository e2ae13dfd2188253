#include "QtSettingsCache.h"

#include <QSettings>
#include <QTemporaryDir>

namespace {

// Qt's cache holds files up to a cost of 100, each at least 10: this many small files closed
// one after another leave room for nothing else.
constexpr int kFilesThatFillTheCache = 32;

QStringList smallFiles()
{
    static QTemporaryDir folder;
    static const QStringList files = [] {
        QStringList names;
        for (int i = 0; i < kFilesThatFillTheCache; ++i) {
            names.append(folder.filePath(QStringLiteral("cache-filler-%1.ini").arg(i)));
            QSettings(names.last(), QSettings::IniFormat).setValue(QStringLiteral("key"), i);
        }
        return names;
    }();
    return files;
}

} // namespace

void QtSettingsCache::empty()
{
    for (const QString& file : smallFiles())
        QSettings(file, QSettings::IniFormat).value(QStringLiteral("key"));
}
