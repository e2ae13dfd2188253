#pragma once

#include "ClientSettingsExport.h"

#include <QSettings>
#include <QString>
#include <QStringList>

#include <functional>

class SettingsFileGate;

// A QSettings over one of the plug-in's files, in the plug-in's format, whose
// changes reach the disk only through writeLocked(): under the file's update
// lock, after Qt has been made to read again what another client wrote, and
// checked to the disk. Qt's own deferred write is switched off, and any other
// write Qt attempts (a QSettings that goes with changes) is refused by the format.
//
// A store that has found its file never makes its folder again: while the folder
// is away a write fails and its changes wait for the folder to be back.
// Every open, write and re-read moves the answer generation (QtAnswerGeneration) on.
class CLIENTSETTINGS_EXPORT SettingsFile : public QSettings
{
public:
    enum class Outcome {
        Written,
        // Nothing was handed to Qt: another client kept the lock beyond the wait.
        LockRefused,
        // Qt holds the changes, unwritten; the next write makes them.
        NotWritten,
        // Nothing was handed to Qt: the file cannot be reached (its folder is away, a special file is in place).
        Unreachable,
    };

    SettingsFile(Format format, const QString& organization, const QString& application, QObject* parent = nullptr);

    // Under the lock, hands Qt the changes (hand answers whether it gave Qt any) and writes them and any Qt
    // holds from an earlier write that failed. writeProblem() tells why when it is not Written.
    Outcome writeLocked(const std::function<bool()>& hand, int waitMs);
    // Lets Qt read what other clients wrote; under the update lock, also what Qt cannot tell from its own look.
    // Outside it, Qt is left alone while every file is as the format last read or wrote it.
    void readAgain();
    // "<file> cannot be written: <why>" after a write that did not store everything; else empty.
    QString writeProblem() const;
    void setWriteProblem(const QString& problem);
    // Whether Qt holds changes an earlier write could not make.
    bool holdsUnwrittenChanges() const;
    // Whether Qt's copy may not be the file: its folder is away after the file was found.
    bool isUnreachable() const;
    // The lock file that every writer and every whole-value update of this file holds.
    QString updateLockFileName() const;
    // Every file Qt reads for this object.
    const QStringList& filesRead() const;

protected:
    bool event(QEvent* event) override;

private:
    SettingsFile(const SettingsFileGate& gate, QObject* parent);

    // Notes each file Qt reads as a look finds it after a sync, for the next readAgain to tell what Qt holds.
    void noteFilesFoundAfterSync() const;
    Outcome writeWhenReachable(const std::function<bool()>& hand, int waitMs);
    Outcome writeHeld(const std::function<bool()>& hand);
    // Qt re-reads a file only when its size or its modification time in milliseconds changed.
    void makeQtSeeOutsideChanges();
    void removeOwnQtLockLeftover() const;
    QString whyNotWritten(const QString& failure) const;

    QStringList m_filesRead;
    QString m_writeProblem;
    bool m_unwrittenInQt = false;
};
