/*
 * Gives a test its own surroundings: the system scope of QSettings, the registry values and the
 * trace log are all pointed at one temporary folder. The constructor must run before the client
 * opens its settings, because QSettings::setPath affects just the objects made after it. Tests
 * then prepare files or registry values, run the client, and judge the result through a separate
 * reader or the trace lines. The destructor body puts the two log variables back before the folder
 * itself is removed.
 */
#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopedPointer>
#include <QSettings>
#include <QTextStream>

TestEnvironment::TestEnvironment()
    : m_previousLevel(qgetenv("ZERVLOG_LEVEL"))
    , m_previousFile(qgetenv("ZERVLOG_FILE"))
{
    QSettings::setPath(QSettings::IniFormat, QSettings::SystemScope, m_dir.path());
    QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, m_dir.path());
    // QFile does not create parent folders, so this one has to exist before writeSettingsFile can
    // open a file in it.
    QDir().mkpath(clientFolder());
    qputenv("ZERVLOG_LEVEL", "5");
    qputenv("ZERVLOG_FILE", QFile::encodeName(m_dir.filePath(QStringLiteral("trace.log"))));
}

TestEnvironment::~TestEnvironment()
{
    qputenv("ZERVLOG_LEVEL", m_previousLevel);
    qputenv("ZERVLOG_FILE", m_previousFile);
}

QString TestEnvironment::path() const { return m_dir.path(); }

QString TestEnvironment::clientFolder() const { return m_dir.filePath(QStringLiteral("NORVANE Inc/HELM/Client/HELM2")); }

QString TestEnvironment::settingsFilePath(const QString& application) const
{
    return clientFolder() + QLatin1Char('/') + application + QStringLiteral(".ini");
}

QString TestEnvironment::defaultsFilePath() const { return settingsFilePath(QStringLiteral("Default")); }

void TestEnvironment::setRegistryValues(bool wow64, const QVariantMap& values) const
{
    const QString organisation = wow64 ? QStringLiteral("SOFTWARE/Wow6432Node/NORVANE, Inc.")
                                       : QStringLiteral("SOFTWARE/NORVANE, Inc.");
    // The QSettings destructor writes the values out, so they are on disk when the function
    // returns.
    QSettings registry(QSettings::NativeFormat, QSettings::SystemScope, organisation, QStringLiteral("HELM"));
    for (auto value = values.constBegin(); value != values.constEnd(); ++value)
        registry.setValue(value.key(), value.value());
}

void TestEnvironment::writeSettingsFile(const QByteArray& text, const QString& application) const
{
    QFile file(settingsFilePath(application));
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(text);
}

QSettings* TestEnvironment::openSettingsFile(const QString& application) const
{
    // Through a second name of the folder: Qt shares one parsed copy, pending changes included, between the
    // QSettings of one file name in a process, and this reader stands for another process.
    const QString alias = m_dir.filePath(QStringLiteral("other-client"));
    // The link is made on the first call and reused by later ones.
    if (!QFileInfo::exists(alias))
        QFile::link(m_dir.path(), alias);
    // Cutting off the temporary folder's path leaves the slash in front, so the result is the
    // alias plus "/NORVANE Inc/HELM/Client/HELM2/Default.ini", for example. The caller owns the
    // reader.
    return new QSettings(alias + settingsFilePath(application).mid(m_dir.path().size()), QSettings::IniFormat);
}

QVariant TestEnvironment::storedValue(const QString& key, const QString& application) const
{
    const QScopedPointer<QSettings> reader(openSettingsFile(application));
    return reader->value(key);
}

QStringList TestEnvironment::traceLines() const
{
    QFile file(m_dir.filePath(QStringLiteral("trace.log")));
    // Without a log file nothing was traced, so the list is empty.
    if (!file.open(QIODevice::ReadOnly))
        return QStringList();
    return QString::fromLocal8Bit(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

void TestEnvironment::clearTrace() const { QFile::remove(m_dir.filePath(QStringLiteral("trace.log"))); }
