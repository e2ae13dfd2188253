#pragma once

#include "store/FileIdentity.h"

#include <QString>

// A settings file and its folder as they were before a read of the file, to tell
// afterwards whether the read was of the file that is there now. Qt reads a file
// it cannot reach as empty and says nothing, and the outage may be over before
// anyone looks: a folder renamed away and back shows in the folder's status
// change time, one replaced by another (holding a copy of the file, say) in its
// inode, a file written, replaced, made or removed in the file's own identity.
// Other files written in the folder are no change. Unseen: a folder renamed away
// and back before another file in it is written, within the read; and, where the
// system keeps change times coarser than a read takes, one renamed within one
// tick of its last change.
class SettingsFileBeforeRead
{
public:
    explicit SettingsFileBeforeRead(const QString& fileName);

    // Whether the file or its folder changed since: a read made in between may not be of the file there now.
    bool changed() const;

private:
    QString m_fileName;
    QString m_folderName;
    FileIdentity m_file;
    FileIdentity m_folder;
};
