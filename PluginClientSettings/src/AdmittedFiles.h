#pragma once

#include "FileIdentity.h"

#include <QSettings>
#include <QStringList>
#include <QVector>

// The files Qt reads for one open QSettings, as the gate last let them through.
// Qt reads a file again at every sync once it changed on disk, so another client
// can put there what the gate keeps out at the start (a hostile value, a FIFO);
// each sync lets a changed file through the gate first.
class AdmittedFiles
{
public:
    explicit AdmittedFiles(const QSettings& settings);

    // Lets every file that changed since it was last seen through the gate; false when one
    // cannot be read safely, and the sync must not run.
    bool admitChanged();
    // Takes the files as they are now as seen, after a write of the settings' own.
    void noteCurrent();

private:
    QStringList m_files;
    QVector<FileIdentity> m_seen;
};
