#pragma once

#include "store/FileIdentity.h"

#include <QByteArray>
#include <QString>
#include <QVector>

class SettingsFileGate;

// The files Qt reads for one open QSettings, as the gate last let them through.
// Qt reads a file again at every sync once it changed on disk, so another client
// can put there what the gate keeps out at the start (a hostile value, a FIFO);
// each sync lets a changed file through the gate first. What is noted as seen is
// never newer than what Qt last read, so that a sync that finds nothing changed
// may leave Qt alone.
class AdmittedFiles
{
public:
    enum class Change {
        // Every file is as Qt last read or wrote it: a sync finds nothing to read.
        None,
        // Qt has to look again: a file changed, and every changed one has passed the gate since Qt last read
        // them, or the settings wrote the file since, or Qt was asked to look; always where Qt reads no file
        // (the registry, property lists).
        ToRead,
        // One cannot be read safely, and the sync must not run.
        Refused,
    };

    // Built before the QSettings of the gate, which reads the files as they are then or later.
    explicit AdmittedFiles(const SettingsFileGate& gate);

    // Lets every file that changed since it was last seen through the gate.
    Change admitChanged();
    // Qt has read the files again.
    void noteRead();
    // The next sync lets Qt look at the files, however they look: its last read may have found no file where
    // there is one, or it holds changes of its own to write.
    void letQtLookAtNextSync();
    // Takes the settings file, the one Qt writes, as seen after a complete write of the settings' own, in which Qt
    // read the others again; the next sync still lets Qt look.
    void noteWritten(const FileIdentity& written);

private:
    struct File
    {
        QString name;
        // As each look at it needs it.
        QByteArray encodedName;
        FileIdentity seen;
    };

    // In Qt's order: the settings file first.
    QVector<File> m_files;
    bool m_admittedUnread = false;
};
