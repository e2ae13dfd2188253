#pragma once

#include <QSettings>
#include <QString>
#include <QStringList>

struct FileIdentity;

// The way in for every QSettings the plug-in opens. Qt opens each file it reads
// without waiting for anything but the open itself, and opening a FIFO, or some
// devices, waits for a writer: a client would hang. Built before the QSettings,
// the gate looks at every file Qt will read for it; where one is no regular
// file, it hands out names under which Qt finds no file at all, so that the
// object reads as empty (the fallbacks answer) and its writes fail as on an
// unwritable folder. A level-2 trace says so. A folder in a file's place is left
// to Qt, which reads it as empty. What a regular file holds is the format's
// business (IniFormat), not the gate's.
// Build the QSettings from format(), scope(), organization() and application().
class SettingsFileGate
{
public:
    SettingsFileGate(QSettings::Format format, const QString& organization, const QString& application);

    QSettings::Format format() const;
    QSettings::Scope scope() const;
    QString organization() const;
    QString application() const;
    // Every file Qt reads for the object, as the constructor found them.
    const QStringList& files() const;

    // Every file Qt 5.15 reads for QSettings(format, SystemScope, organization, application),
    // in its order: the application's file in each system settings folder, then the
    // organisation's; none for the native format where it is not a file.
    static QStringList filesQtReads(QSettings::Format format, const QString& organization,
                                    const QString& application);
    // Whether Qt can open each of files without hanging: each is absent, a regular file or a folder.
    // Traces the first that is not.
    static bool canOpenEach(const QStringList& files);
    // The same for one file, as a look just found it.
    static bool canOpen(const QString& file, const FileIdentity& identity);

private:
    static bool isFileFormat(QSettings::Format format);

    QSettings::Format m_format;
    QString m_organization;
    QString m_application;
    QStringList m_files;
};
