#pragma once

#include <QString>
#include <QTemporaryDir>

#include <memory>

// A system settings folder as an installation leaves it: the registry stand-in, the
// defaults file as the plug-in leaves it, and a settings file of about the given size
// that holds every key the benchmarks read, maps and lists with the given number of
// entries, and filler: per-station alarm lists (half the bytes, at most 20,000 stations)
// and one bookmark map.
class SettingsFolder
{
public:
    SettingsFolder(qint64 bytes, int entries);

    // Makes this the system settings folder of every QSettings made from now on.
    void select() const;
    static void select(const QString& path);

    // The system settings folder itself.
    QString folderPath() const;
    QString settingsFileName() const;
    qint64 settingsFileSize() const;

    // The same files in a new folder, which Qt has not seen in this process.
    std::unique_ptr<QTemporaryDir> copy() const;

private:
    void writeRegistry() const;
    void writeSettings(int entries) const;
    void settle() const;

    QTemporaryDir m_dir;
};
