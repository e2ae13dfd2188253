#pragma once

#include <QSettings>

// A format registered with QSettings whose read hands Qt a map kept from an earlier
// parse, after reading the bytes: the least a re-read through any registered format
// costs, since Qt copies every key of that map into its own at each read.
class KeptMapFormat
{
public:
    static QSettings::Format format();
    // The map every later read hands Qt.
    static void keep(const QSettings::SettingsMap& map);
};
