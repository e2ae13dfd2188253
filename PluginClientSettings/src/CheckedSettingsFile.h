#pragma once

#include "ClientSettingsExport.h"

#include <QSettings>
#include <QString>

// The one way the plug-in's files are written: a QSettings whose changes reach
// the disk only through writeChecked(). Qt's own deferred write is switched off:
// it would write without the lock and unchecked.
//
// A checked write holds the file's update lock, keeps the previous file under a
// second name ("<file>.previous") until the new one is known whole, and puts it
// back when the new one is not. Whether the write was whole is decided from the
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
    // The lock file that every writer and every whole-value update of this file holds.
    QString updateLockFileName() const;

    // Before Qt reads the file: a writer stopped between its write and its check may have left
    // "<file>.previous" beside a torn file; it is put back then. True when the file changed.
    static bool recoverInterruptedWrite(const QString& fileName);

protected:
    bool event(QEvent* event) override;

private:
    struct FileState;
    enum class LockRefusal { DoNotWrite, WriteAnyway };

    Outcome writeWithLock(LockRefusal refusal);
    void traceWrittenWithoutLock(const QString& problem) const;
    static bool recoverFromPrevious(const QString& fileName);
    bool isWhole(const FileState& written);
    bool mayHaveBeenCutShort(const FileState& written) const;
    bool holdsEveryKey();
    QString whyNotWritten() const;
    QString whyCutShort(const FileState& written) const;

    QString m_writeFailure;
    bool m_changesUnwritten = false;
    bool m_lockRefused = false;
};
