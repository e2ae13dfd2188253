#include "store/AdmittedFiles.h"

#include "store/SettingsFileGate.h"

#include <QFile>

AdmittedFiles::AdmittedFiles(const SettingsFileGate& gate)
{
    // The gate has just let them through.
    const QStringList files = SettingsFileGate::filesQtReads(gate.format(), gate.organization(), gate.application());
    for (const QString& name : files) {
        const QByteArray encodedName = QFile::encodeName(name);
        m_files.append({name, encodedName, FileIdentity::ofEncoded(encodedName)});
    }
}

AdmittedFiles::Change AdmittedFiles::admitChanged()
{
    if (m_files.isEmpty())
        return Change::ToRead;
    for (File& file : m_files) {
        if (FileIdentity::ofEncoded(file.encodedName) == file.seen)
            continue;
        if (!SettingsFileGate::admit(file.name))
            return Change::Refused;
        // The gate may have rewritten it.
        file.seen = FileIdentity::ofEncoded(file.encodedName);
        m_admittedUnread = true;
    }
    return m_admittedUnread ? Change::ToRead : Change::None;
}

void AdmittedFiles::noteRead() { m_admittedUnread = false; }

void AdmittedFiles::letQtLookAtNextSync() { m_admittedUnread = true; }

void AdmittedFiles::noteWritten(const FileIdentity& written)
{
    if (!m_files.isEmpty())
        m_files.first().seen = written;
    // A writer that takes no lock of ours may have replaced the file between Qt's write and the look that
    // gave written. Qt took its own look under its lock: it looks again at the next sync and reads such a file.
    m_admittedUnread = true;
}
