#pragma once

#include "ClientSettingsExport.h"
#include "store/FileIdentity.h"

#include <QSettings>
#include <QString>

// The one way the plug-in's files are written: a QSettings whose changes reach
// the disk only through writeChecked(). Qt's own deferred write is switched off:
// it would write without the lock and unchecked.
//
// A checked write holds the file's update lock, keeps the previous file under a
// second name ("<file>.previous") until the new one is known whole, and puts it
// back when the new one is not. A file that is a link is written, as Qt writes
// it, at the link's target, and kept and put back there. Whether the write was whole is decided from the
// write itself, never from status(), which keeps its first error for the
// object's life. At construction a ".previous" left by a writer that stopped
// half-way is recovered from.
//
// A write that cannot have the lock within its limit is not made and its changes
// stay pending; after one such wait later writes only try. What is still pending
// when the object goes is written then, checked, without the lock if need be.
class CLIENTSETTINGS_EXPORT CheckedSettingsFile : public QSettings
{
public:
    enum class Outcome {
        Written,
        // Qt wrote nothing and keeps the changes pending: a later write retries them.
        NotWritten,
        // Qt wrote a file the disk cut short and believes it written; the previous file is back,
        // and the changes must be set again before the next write.
        CutShort,
    };

    CheckedSettingsFile(Format format, Scope scope, const QString& organization, const QString& application,
                        QObject* parent = nullptr);
    ~CheckedSettingsFile() override;

    // Writes the changes made since the last complete write. Call it outside any group.
    Outcome writeChecked();
    // "<file> cannot be written: <why>" after a write that did not leave the whole file; else empty.
    QString writeProblem() const;
    // The same without the file's name: "cannot be written: <why>".
    QString writeFailure() const;
    // The settings file as the last complete write left it, seen under the lock.
    const FileIdentity& writtenIdentity() const;
    // The lock file that every writer and every whole-value update of this file holds.
    QString updateLockFileName() const;

    // Before Qt reads the file: a writer stopped between its write and its check may have left
    // "<file>.previous" beside a torn file; it is put back then. True when the file changed.
    static bool recoverInterruptedWrite(const QString& fileName);

protected:
    bool event(QEvent* event) override;

private:
    enum class LockRefusal { DoNotWrite, WriteAnyway };

    Outcome writeWithLock(LockRefusal refusal);
    // Keeps name under its second name previous until the write is known whole, after recovering from one a
    // stopped writer left; before is the file's state, taken again if the recovery replaced it.
    static bool keepPrevious(const QString& name, const QString& previous, FileIdentity* before);
    void traceWrittenWithoutLock(const QString& problem) const;
    static bool recoverFromPrevious(const QString& fileName);
    bool isWhole(const FileIdentity& written);
    bool holdsEveryKey();
    QString whyNotWritten() const;
    QString whyCutShort(const FileIdentity& written) const;

    QString m_writeFailure;
    FileIdentity m_written;
    bool m_changesUnwritten = false;
    bool m_lockRefused = false;
};
