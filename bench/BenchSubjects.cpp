#include "BenchSubjects.h"

#include "QtSettingsCache.h"
#include "StoredKeys.h"

#include "object/PluginClientSettings.h"

#include <QFile>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

BenchSubjects::BenchSubjects(const SettingsFolder& folder)
    : m_plugin(std::make_unique<PluginClientSettings>())
    , m_raw(QSettings::IniFormat, QSettings::SystemScope, StoredKeys::kOrganisation, StoredKeys::kApplication)
    , m_folder(folder)
    , m_durableName(QFile::encodeName(folder.settingsFileName() + QStringLiteral(".durable")))
    , m_durableTemporaryName(m_durableName + ".new")
{
    m_plugin->Init(nullptr);
    QFile file(folder.settingsFileName());
    if (file.open(QIODevice::ReadOnly))
        m_fileBytes = file.readAll();
}

bool BenchSubjects::pluginReadsFile() const
{
    return m_plugin->exportBeforeAlarmMinutes() == m_raw.value(StoredKeys::kExportBeforeAlarmMinutes).toInt();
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
