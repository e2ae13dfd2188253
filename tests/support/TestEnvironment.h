#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariantMap>

class QSettings;

// A system settings folder of the test's own: the settings file, the defaults
// file, the registry stand-in and the trace log all live in one temporary folder.
class TestEnvironment
{
public:
    TestEnvironment();
    ~TestEnvironment();

    QString path() const;
    QString clientFolder() const;
    QString settingsFilePath(const QString& application = QStringLiteral("Quillmarsh")) const;
    QString defaultsFilePath() const;

    // Writes values into the stand-in for one registry key path ("Wow6432Node" or the plain one).
    void setRegistryValues(bool wow64, const QVariantMap& values) const;
    // Writes the settings file as text, as a person editing it would.
    void writeSettingsFile(const QByteArray& text, const QString& application = QStringLiteral("Quillmarsh")) const;
    // A fresh reader of the settings file as it is on disk.
    QSettings* openSettingsFile(const QString& application = QStringLiteral("Quillmarsh")) const;
    // What the settings file holds on disk under key, read by plain QSettings.
    QVariant storedValue(const QString& key, const QString& application = QStringLiteral("Quillmarsh")) const;

    QStringList traceLines() const;
    void clearTrace() const;

private:
    QTemporaryDir m_dir;
    QByteArray m_previousLevel;
    QByteArray m_previousFile;
};
