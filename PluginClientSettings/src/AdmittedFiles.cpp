#include "AdmittedFiles.h"

#include "SettingsFileGate.h"

AdmittedFiles::AdmittedFiles(const QSettings& settings)
    : m_files(SettingsFileGate::filesQtReads(settings.format(), settings.organizationName(),
                                             settings.applicationName()))
{
    // The gate has just let them through, before the settings were opened.
    noteCurrent();
}

bool AdmittedFiles::admitChanged()
{
    for (int i = 0; i < m_files.size(); ++i) {
        if (FileIdentity::of(m_files.at(i)) == m_seen.at(i))
            continue;
        if (!SettingsFileGate::admit(m_files.at(i)))
            return false;
        // The gate may have rewritten it.
        m_seen[i] = FileIdentity::of(m_files.at(i));
    }
    return true;
}

void AdmittedFiles::noteCurrent()
{
    m_seen.clear();
    for (const QString& file : qAsConst(m_files))
        m_seen.append(FileIdentity::of(file));
}
