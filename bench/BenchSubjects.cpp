#include "BenchSubjects.h"

#include "KeptMapFormat.h"
#include "QtSettingsCache.h"
#include "StoredKeys.h"

#include "object/PluginClientSettings.h"
#include "store/IniText.h"

#include <QFile>
#include <QTemporaryDir>
#include <QVariantMap>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

BenchSubjects::BenchSubjects(const SettingsFolder& folder)
    : m_plugin(std::make_unique<PluginClientSettings>())
    , m_folder(folder)
    , m_durableName(QFile::encodeName(folder.settingsFileName() + QStringLiteral(".durable")))
    , m_durableTemporaryName(m_durableName + ".new")
{
    // The folder was written by QSettings of this process, whose parsed file Qt would hand the plug-in from its
    // cache; a client finds the file on the disk.
    QtSettingsCache::empty();
    m_plugin->Init(nullptr);
    const QString folderPath = folder.folderPath();
    const QString link = m_alias.filePath(QStringLiteral("folder"));
    QFile::link(folderPath, link);
    m_raw = std::make_unique<QSettings>(link + folder.settingsFileName().mid(folderPath.size()), QSettings::IniFormat);
    QFile file(folder.settingsFileName());
    if (file.open(QIODevice::ReadOnly))
        m_fileBytes = file.readAll();
}

bool BenchSubjects::pluginReadsFile() const
{
    return m_plugin->exportBeforeAlarmMinutes() == m_raw->value(StoredKeys::kExportBeforeAlarmMinutes).toInt();
}

BenchSubjects::~BenchSubjects()
{
    QFile::remove(QFile::decodeName(m_durableName));
}

void BenchSubjects::prepareCopies(int calls)
{
    m_copies.clear();
    QtSettingsCache::empty();
    for (int call = 0; call < calls; ++call)
        m_copies.push_back(m_folder.copy());
}

void BenchSubjects::selectCopy(int call) const { SettingsFolder::select(m_copies.at(call)->path()); }

void BenchSubjects::prepareOutsideChanges(int calls, OutsideChange change, Reader reader)
{
    if (!m_keptMapReader)
        openKeptMapReader();
    m_outsideChanges.clear();
    int& prepared = m_versionsPrepared[reader == Reader::Measured ? 0 : 1];
    for (int call = 0; call < calls; ++call) {
        const QByteArray name = QFile::encodeName(m_folder.settingsFileName()) + ".outside-" + QByteArray::number(call);
        QFile version(QFile::decodeName(name));
        if (!version.open(QIODevice::WriteOnly))
            continue;
        version.write(outsideVersion(prepared++, change));
        m_outsideChanges.push_back(name);
    }
}

// Made for the rows that re-read only, so that the values it keeps weigh on no other row.
void BenchSubjects::openKeptMapReader()
{
    KeptMapFormat::keep(IniText::read(m_fileBytes).values);
    const QString link = m_alias.filePath(QStringLiteral("kept-map-folder"));
    QFile::link(m_folder.folderPath(), link);
    m_keptMapReader = std::make_unique<QSettings>(link + m_folder.settingsFileName().mid(m_folder.folderPath().size()),
                                                  KeptMapFormat::format());
}

QByteArray BenchSubjects::outsideVersion(int version, OutsideChange change)
{
    if (change == OutsideChange::ShortValue)
        return m_fileBytes + "\n[Outside]\nChange=" + (version % 2 ? "1" : "22") + "\n";
    if (m_mapVersions.empty())
        m_mapVersions = {withBookmarkNote(QStringLiteral("exit")), withBookmarkNote(QStringLiteral("loading bay"))};
    return m_mapVersions.at(version % 2);
}

// The file as another client leaves it after changing one bookmark's note, written by Qt as such a client would.
QByteArray BenchSubjects::withBookmarkNote(const QString& note) const
{
    const QTemporaryDir folder;
    const QString fileName = folder.filePath(QStringLiteral("version.ini"));
    QFile copy(fileName);
    if (!copy.open(QIODevice::WriteOnly) || copy.write(m_fileBytes) != m_fileBytes.size())
        return m_fileBytes;
    copy.close();
    {
        QSettings other(fileName, QSettings::IniFormat);
        QVariantMap bookmarks = other.value(StoredKeys::kBookmark).toMap();
        QVariantMap first = bookmarks.first().toMap();
        first.insert(QStringLiteral("note"), note);
        bookmarks.first() = first;
        other.setValue(StoredKeys::kBookmark, bookmarks);
    }
    QFile version(fileName);
    return version.open(QIODevice::ReadOnly) ? version.readAll() : m_fileBytes;
}

void BenchSubjects::takeOutsideChange(int call)
{
    if (call < int(m_outsideChanges.size()))
        std::rename(m_outsideChanges.at(call).constData(), QFile::encodeName(m_folder.settingsFileName()).constData());
}

void BenchSubjects::writeBytesDurably() const
{
    const int fd = ::open(m_durableTemporaryName.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    for (qint64 written = 0; written < m_fileBytes.size();) {
        const ssize_t n = ::write(fd, m_fileBytes.constData() + written, m_fileBytes.size() - written);
        if (n <= 0)
            break;
        written += n;
    }
    ::fdatasync(fd);
    ::close(fd);
    std::rename(m_durableTemporaryName.constData(), m_durableName.constData());
}
