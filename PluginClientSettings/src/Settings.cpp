#include "Settings.h"

#include "SettingsFileGate.h"
#include "SettingsFileGuard.h"
#include "TraceLog.h"

#include <QFile>
#include <QFileInfo>

#include <cstdio>

#if defined(Q_OS_WIN)
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace {

// A second name for the file's content; costs no space, so it works on a full disk.
bool hardLink(const QString& target, const QString& link)
{
    QFile::remove(link);
#if defined(Q_OS_WIN)
    return CreateHardLinkW(reinterpret_cast<const wchar_t*>(link.utf16()),
                           reinterpret_cast<const wchar_t*>(target.utf16()), nullptr);
#else
    return ::link(QFile::encodeName(target).constData(), QFile::encodeName(link).constData()) == 0;
#endif
}

// Replaces target, as rename(2) does; QFile::rename refuses an existing target.
bool replaceFile(const QString& source, const QString& target)
{
#if defined(Q_OS_WIN)
    return MoveFileExW(reinterpret_cast<const wchar_t*>(source.utf16()),
                       reinterpret_cast<const wchar_t*>(target.utf16()), MOVEFILE_REPLACE_EXISTING);
#else
    return std::rename(QFile::encodeName(source).constData(), QFile::encodeName(target).constData()) == 0;
#endif
}

} // namespace

Settings::Settings(QSettings::Format format, QSettings::Scope scope, const QString& organization,
                   const QString& application, QObject* parent)
    : Settings(SettingsFileGate(format, organization, application), parent)
{
    // The gate knows the files of the system scope, the only one the plug-in keeps files in.
    Q_ASSERT(scope == QSettings::SystemScope);
    Q_UNUSED(scope);
}

Settings::Settings(const SettingsFileGate& gate, QObject* parent)
    : m_settings(gate.format(), gate.scope(), gate.organization(), gate.application(), parent)
    , m_fileView(m_settings.fileName(), gate.format())
{
}

Settings::~Settings()
{
    // Written here, checked, rather than unchecked by QSettings when it goes.
    if (!m_unwrittenValues.isEmpty() || !m_unwrittenRemovals.isEmpty())
        sync();
}

void Settings::beginGroup(const QString& prefix)
{
    m_settings.beginGroup(prefix);
    m_groups.append(prefix);
}

void Settings::endGroup()
{
    m_settings.endGroup();
    if (!m_groups.isEmpty())
        m_groups.removeLast();
}

void Settings::sync()
{
    if (m_unwrittenValues.isEmpty() && m_unwrittenRemovals.isEmpty()) {
        m_settings.sync();
        reportStatus();
        return;
    }
    if (m_lastWriteFailed)
        reapplyUnwritten();
    const QString fileName = m_settings.fileName();
    const QString previous = fileName + QStringLiteral(".previous");
    const bool existed = QFileInfo(fileName).isFile();
    const bool keptPrevious = existed && hardLink(fileName, previous);
    m_settings.sync();
    // On an access error Qt wrote nothing and keeps the changes pending itself.
    const bool accessError = m_settings.status() == QSettings::AccessError;
    m_lastWriteFailed = !accessError && !writtenCompletely();
    if (!m_lastWriteFailed) {
        if (!accessError) {
            m_unwrittenValues.clear();
            m_unwrittenRemovals.clear();
        }
        QFile::remove(previous);
        reportStatus();
        return;
    }
    if (keptPrevious)
        replaceFile(previous, fileName);
    else if (!existed)
        QFile::remove(fileName);
    if (TraceLog::accepts(TraceLog::LevelWarning, TraceLocation::here()))
        TraceLog::writeAccepted("Settings::sync, settings file (%s) could not be written completely; the previous "
                                "file is kept and the changes are kept for this session only.",
                                fileName.toLocal8Bit().constData());
}

bool Settings::contains(const QString& key) const { return m_settings.contains(key); }

QVariant Settings::value(const QString& key, const QVariant& defaultValue) const
{
    return m_settings.value(key, defaultValue);
}

void Settings::setValue(const QString& key, const QVariant& value)
{
    checkBeforeFirstChange();
    m_settings.setValue(key, value);
    m_unwrittenValues.insert(fullKey(key), value);
}

void Settings::setArrayIndex(int i) { m_settings.setArrayIndex(i); }

void Settings::beginWriteArray(const QString& prefix, int size) { m_settings.beginWriteArray(prefix, size); }

int Settings::beginReadArray(const QString& prefix) { return m_settings.beginReadArray(prefix); }

void Settings::endArray() { m_settings.endArray(); }

void Settings::remove(const QString& key)
{
    checkBeforeFirstChange();
    m_settings.remove(key);
    const QString removed = fullKey(key);
    m_unwrittenValues.remove(removed);
    m_unwrittenRemovals.append(removed);
}

QStringList Settings::childKeys() const { return m_settings.childKeys(); }

QString Settings::fileName() const { return m_settings.fileName(); }

void Settings::checkBeforeFirstChange()
{
    if (m_changed)
        return;
    m_changed = true;
    SettingsFileGuard::keepCopyBeforeLossyRewrite(m_settings);
}

QString Settings::fullKey(const QString& key) const
{
    const QString group = m_settings.group();
    return group.isEmpty() ? key : group + QLatin1Char('/') + key;
}

bool Settings::writtenCompletely() const
{
    QFile file(m_settings.fileName());
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray content = file.readAll();
    // Qt ends every line it writes, the last one too: a file cut short ends inside a line...
    if (!content.isEmpty() && !content.endsWith('\n'))
        return false;
    // ...or, cut at a line's end, holds fewer "key=value" lines than Qt has keys.
    int keyLines = 0;
    for (int start = 0; start < content.size();) {
        int end = content.indexOf('\n', start);
        if (end < 0)
            end = content.size();
        if (content.at(start) != '[' && content.indexOf('=', start) >= 0 && content.indexOf('=', start) < end)
            ++keyLines;
        start = end + 1;
    }
    return keyLines >= m_fileView.allKeys().size();
}

void Settings::reapplyUnwritten()
{
    // Qt believes the cut-short write complete; set the changes again, outside any open group, so that
    // this sync writes them.
    for (int i = 0; i < m_groups.size(); ++i)
        m_settings.endGroup();
    for (const QString& removed : qAsConst(m_unwrittenRemovals))
        m_settings.remove(removed);
    for (auto value = m_unwrittenValues.constBegin(); value != m_unwrittenValues.constEnd(); ++value)
        m_settings.setValue(value.key(), value.value());
    for (const QString& group : qAsConst(m_groups))
        m_settings.beginGroup(group);
}

void Settings::reportStatus()
{
    const QSettings::Status status = m_settings.status();
    if (status == QSettings::NoError || !TraceLog::accepts(TraceLog::LevelWarning, TraceLocation::here()))
        return;
    const char* problem = status == QSettings::AccessError ? "cannot be written" : "is not a valid settings file";
    TraceLog::writeAccepted("Settings::sync, settings file (%s) %s; changes are kept for this session only.",
                            m_settings.fileName().toLocal8Bit().constData(), problem);
}
