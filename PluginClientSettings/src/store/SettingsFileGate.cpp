#include "store/SettingsFileGate.h"

#include "store/FileIdentity.h"
#include "trace/TraceLog.h"

#include "os/Platform.h"

#include <QRandomGenerator>
#include <QStandardPaths>

#include <algorithm>

namespace {

// Where a shut-out object's names lead: below the file that is shut out, so never to a file.
const QString kShutOutFolder = QStringLiteral("/unreadable");

// A random name drawn once for the process, for which nobody can have put a file in place.
const QString& probeName()
{
    static const QString probe =
        QStringLiteral("probe-%1").arg(QRandomGenerator::system()->generate64(), 16, 16, QLatin1Char('0'));
    return probe;
}

// Qt tells no settings folder, and QSettings::setPath may move it at any time. A QSettings for the
// probe's name tells the first one in its file name, reading no file; without an application it
// looks for a single file.
QStringList settingsFolders(QSettings::Format format, QString* extension)
{
    const QString& probe = probeName();
    const QString probeFile = QSettings(format, QSettings::SystemScope, probe, QString()).fileName();
    const int at = probeFile.indexOf(probe);
    *extension = probeFile.mid(at + probe.size());
    const QString folder = probeFile.left(at);
    if (os::kWindows)
        return {folder};
    // Where no path was set, Qt reads every XDG configuration folder but the user's.
    QStringList xdgFolders = QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation);
    if (!xdgFolders.isEmpty())
        xdgFolders.removeFirst();
    if (!xdgFolders.isEmpty() && folder == xdgFolders.first() + QLatin1Char('/')) {
        for (QString& xdgFolder : xdgFolders)
            xdgFolder += QLatin1Char('/');
        return xdgFolders;
    }
    return {folder};
}

// The names Qt forms below each settings folder, in its order.
QStringList namesBelowFolders(const QString& organization, const QString& application, const QString& extension)
{
    QStringList names;
    if (!application.isEmpty())
        names.append(organization + QLatin1Char('/') + application + extension);
    names.append(organization + extension);
    return names;
}


} // namespace

SettingsFileGate::SettingsFileGate(QSettings::Format format, const QString& organization, const QString& application)
    : m_format(format)
    , m_organization(organization)
    , m_application(application)
{
    if (!isFileFormat(format))
        return;
    QString extension;
    const QStringList folders = settingsFolders(format, &extension);
    for (const QString& name : namesBelowFolders(organization, application, extension)) {
        for (const QString& folder : folders)
            m_files.append(folder + name);
    }
    for (const QString& name : namesBelowFolders(organization, application, extension)) {
        for (const QString& folder : folders) {
            if (canOpenEach({folder + name}))
                continue;
            // Qt forms every file name by appending to the organisation: with the file that cannot be opened as a
            // folder on the way, each name it forms leads nowhere and nothing is opened or made.
            m_organization = name + kShutOutFolder;
            m_files.clear();
            return;
        }
    }
}

QSettings::Format SettingsFileGate::format() const { return m_format; }

QSettings::Scope SettingsFileGate::scope() const { return QSettings::SystemScope; }

QString SettingsFileGate::organization() const { return m_organization; }

QString SettingsFileGate::application() const { return m_application; }

const QStringList& SettingsFileGate::files() const { return m_files; }

QStringList SettingsFileGate::filesQtReads(QSettings::Format format, const QString& organization,
                                           const QString& application)
{
    if (!isFileFormat(format))
        return QStringList();
    QString extension;
    const QStringList folders = settingsFolders(format, &extension);
    QStringList files;
    for (const QString& name : namesBelowFolders(organization, application, extension)) {
        for (const QString& folder : folders)
            files.append(folder + name);
    }
    return files;
}

bool SettingsFileGate::canOpenEach(const QStringList& files)
{
    return std::all_of(files.cbegin(), files.cend(),
                       [](const QString& file) { return canOpen(file, FileIdentity::of(file)); });
}

bool SettingsFileGate::canOpen(const QString& file, const FileIdentity& identity)
{
    if (!identity.exists || identity.regular || identity.directory)
        return true;
    if (TraceLog::accepts(TraceLog::LevelWarning, TraceLocation::here()))
        TraceLog::writeAccepted("SettingsFileGate, settings file (%s) is not a regular file; it is not opened, its "
                                "settings read as absent and nothing is written to it.",
                                file.toLocal8Bit().constData());
    return false;
}

bool SettingsFileGate::isFileFormat(QSettings::Format format)
{
    // The registry: no file of Qt's INI reader.
    return !os::kWindows || format != QSettings::NativeFormat;
}
