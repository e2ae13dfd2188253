#pragma once

#include <QString>

class QSettings;

// Keeps a damaged or hostile settings file from crashing the client or being
// lost unseen. Whatever it changes, it first keeps a copy of the file beside it
// ("<file>.damaged-<time>", readable by its owner alone, one for each damaged
// content) and says so in the trace log.
class SettingsFileGuard
{
public:
    // Before Qt parses the file: takes out the serialised values Qt could only
    // read by trusting a count beyond the data (it would abort the process).
    // True when the file was changed; a QSettings that has already loaded it
    // must then sync to load it again.
    static bool removeUnloadableValues(const QString& fileName);
    // Before the first change is written: a file Qt could read only in part
    // loses the rest when it is rewritten, so a copy of it is kept.
    static void keepCopyBeforeLossyRewrite(QSettings& settings);
    // Keeps the copy, or finds the one kept of the same content before; its name, or an empty string
    // when none could be made.
    static QString keepCopy(const QString& fileName, const char* reason);

private:
    static bool lineIsLoadable(const QByteArray& content, int start, int end, int equals);
    // A line that is no "[section]" and no "key=value", wherever it is: Qt skips it and its next write drops it.
    static bool holdsLinesQtDrops(const QByteArray& content);
    // An earlier copy with this content, if there is one.
    static QString copyHolding(const QString& fileName, const QByteArray& content);
    static QString writeOwnerOnlyCopy(const QString& fileName, const QByteArray& content);
};
