#include "KeptMapFormat.h"

#include <QIODevice>

namespace {

QSettings::SettingsMap& kept()
{
    static QSettings::SettingsMap map;
    return map;
}

bool readKept(QIODevice& device, QSettings::SettingsMap& map)
{
    device.readAll();
    map = kept();
    return true;
}

bool writeNothing(QIODevice&, const QSettings::SettingsMap&) { return false; }

} // namespace

QSettings::Format KeptMapFormat::format()
{
    static const QSettings::Format registered =
        QSettings::registerFormat(QStringLiteral("kept"), &readKept, &writeNothing, Qt::CaseSensitive);
    return registered;
}

void KeptMapFormat::keep(const QSettings::SettingsMap& map) { kept() = map; }
