#pragma once

#include <QSettings>
#include <QString>
#include <QStringList>

// The one way in for every QSettings the plug-in opens. Built before the
// QSettings, it looks at every file Qt will read for it and leaves Qt only what
// Qt can read safely:
// - values Qt could only read by trusting a count beyond the data (it would abort
//   the process) are taken out of the file, after a copy of the file is kept;
// - a FIFO, device or socket where a file should be (Qt would block opening it),
//   or a file that needs repair and cannot be repaired, makes the gate hand out
//   names under which Qt finds no file at all: the object reads as empty, so the
//   fallbacks answer, and its writes fail as on an unwritable folder.
// Both are traced at level 2. A folder in a file's place is left to Qt, which
// reads it as empty without blocking.
// Build the QSettings from format(), scope(), organization() and application().
class SettingsFileGate
{
public:
    SettingsFileGate(QSettings::Format format, const QString& organization, const QString& application);

    QSettings::Format format() const;
    QSettings::Scope scope() const;
    QString organization() const;
    QString application() const;

    // Every file Qt 5.15 reads for QSettings(format, SystemScope, organization, application),
    // in its order: the application's file in each system settings folder, then the
    // organisation's; none for the native format where it is not a file.
    static QStringList filesQtReads(QSettings::Format format, const QString& organization,
                                    const QString& application);

    // Makes the file safe for Qt to read; false when it cannot be. For a file an open
    // QSettings is about to read again.
    static bool admit(const QString& fileName);

private:
    static bool isFileFormat(QSettings::Format format);
    // Gives out names under which Qt finds no file: name is the file that cannot be read safely,
    // below the settings folder.
    void shutOut(const QString& name);

    QSettings::Format m_format;
    QString m_organization;
    QString m_application;
};
