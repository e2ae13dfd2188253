#include "store/SettingsFileBeforeRead.h"

#include <QFileInfo>

namespace {

// A file made, written or removed in the folder (another client's own file, say) sets its modification time and
// its status change time alike; a rename of the folder itself sets only the status change time, and a folder put
// in its place has another inode.
bool isMovedOrReplaced(const FileIdentity& folder, const FileIdentity& before)
{
    return folder.exists != before.exists || folder.device != before.device || folder.inode != before.inode ||
           (folder.statusChangedNs != before.statusChangedNs && folder.statusChangedNs != folder.modifiedNs);
}

} // namespace

SettingsFileBeforeRead::SettingsFileBeforeRead(const QString& fileName)
    : m_fileName(fileName)
    , m_folderName(QFileInfo(fileName).absolutePath())
    , m_file(FileIdentity::of(m_fileName))
    , m_folder(FileIdentity::of(m_folderName))
{
}

bool SettingsFileBeforeRead::changed() const
{
    return FileIdentity::of(m_fileName) != m_file || isMovedOrReplaced(FileIdentity::of(m_folderName), m_folder);
}
