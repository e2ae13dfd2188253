/*
 * Runs the plug-in's settings object over a temporary folder and hands it to the QML tests. The
 * constructor redirects QSettings, loads the plug-in and initialises its root object;
 * qmlEngineAvailable then publishes that object, this one and the paths as context properties.
 * Through this object the tests read or change the settings file, or make writing and locking
 * fail.
 */
#include "QmlTestSetup.h"

#include "FileSizeLimit.h"
#include "ForeignLock.h"
#include "PluginBase.h"
#include "PreferenceCatalogue.h"
#include "PreferenceText.h"

#include <QDir>
#include <QFileInfo>
#include <QQmlContext>
#include <QQmlEngine>
#include <QSettings>
#include <QUrl>

namespace {

QString settingsFile(const QTemporaryDir& dir)
{
    return dir.filePath(QStringLiteral("NORVANE Inc/HELM/Client/HELM2/Quillmarsh.ini"));
}

} // namespace

QmlTestSetup::QmlTestSetup()
    : m_loader(QStringLiteral(PLUGIN_PATH))
{
    // The redirection comes before the plug-in is loaded, so that no settings are looked up in the
    // machine's real system folder.
    QSettings::setPath(QSettings::IniFormat, QSettings::SystemScope, m_settingsDir.path());
    QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, m_settingsDir.path());
    m_root = qobject_cast<PluginBase*>(m_loader.instance());
    // Null either when loading failed or when the root object is of another type; no test could
    // run without it, so the process is aborted.
    if (!m_root)
        qFatal("cannot load %s: %s", PLUGIN_PATH, qPrintable(m_loader.errorString()));
    m_root->InitialPluginBase(nullptr, nullptr, nullptr);
    m_preferenceText = new PreferenceText(*qobject_cast<PreferenceCatalogue*>(m_root), this);
}

// The body runs before the members are destroyed, so the loader and the temporary folder still
// exist while the root object goes.
QmlTestSetup::~QmlTestSetup() { delete m_root; }

QVariant QmlTestSetup::storedValue(const QString& key) const
{
    // A QSettings of this process over the file itself would share what the store holds unwritten: a copy is read.
    const QTemporaryDir copyDir;
    const QString copy = copyDir.filePath(QStringLiteral("copy.ini"));
    // Copying fails while there is no settings file yet; the test then gets an invalid value,
    // undefined in QML.
    if (!QFile::copy(settingsFile(m_settingsDir), copy))
        return QVariant();
    return QSettings(copy, QSettings::IniFormat).value(key);
}

void QmlTestSetup::storeBehindItsBack(const QString& key, const QVariant& value) const
{
    // The temporary QSettings writes its change to disk when it is destroyed at the end of this
    // statement.
    QSettings(settingsFile(m_settingsDir), QSettings::IniFormat).setValue(key, value);
}

bool QmlTestSetup::blockSettingsFolder(bool blocked) const
{
    const QString folder = QFileInfo(settingsFile(m_settingsDir)).absolutePath();
    const QString away = folder + QStringLiteral(".away");
    // The blocking file has to go first, as it occupies the name the folder returns to.
    if (!blocked)
        return QFile::remove(folder) && QDir().rename(away, folder);
    QFile blocker(folder);
    // The blocker is created only if the folder could be moved away, and stays on disk after it is
    // closed on return.
    return QDir().rename(folder, away) && blocker.open(QIODevice::WriteOnly);
}

void QmlTestSetup::fillDisk(bool full)
{
    if (full)
        m_fullDisk = std::make_unique<FileSizeLimit>(0);
    else
        m_fullDisk.reset();
}

bool QmlTestSetup::holdUpdateLock(bool held)
{
    if (!held) {
        m_otherClientsLock.reset();
        return true;
    }
    m_otherClientsLock = std::make_unique<ForeignLock>(settingsFile(m_settingsDir) + QStringLiteral(".update-lock"));
    // False when the lock file could not be opened or its lock was refused.
    return m_otherClientsLock->held();
}

void QmlTestSetup::qmlEngineAvailable(QQmlEngine* engine)
{
    engine->rootContext()->setContextProperty(QStringLiteral("clientSettings"), m_root);
    engine->rootContext()->setContextProperty(QStringLiteral("settingsFiles"), this);
    engine->rootContext()->setContextProperty(QStringLiteral("settingsFile"), settingsFile(m_settingsDir));
    engine->rootContext()->setContextProperty(QStringLiteral("preferenceText"), m_preferenceText);
    engine->rootContext()->setContextProperty(QStringLiteral("settingsPageUrl"),
                                              QUrl::fromLocalFile(QStringLiteral(SETTINGS_PAGE_PATH)));
}
