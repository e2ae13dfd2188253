#pragma once

#include <QString>

class QSettings;

// Keeps a damaged or hostile settings file from crashing the client or being
// lost unseen. Whatever it changes, it first keeps a copy of the file beside it
// ("<file>.damaged-<time>") and says so in the trace log.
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

private:
    static bool lineIsLoadable(const QByteArray& content, int start, int end, int equals);
    static QString keepCopy(const QString& fileName, const char* reason);
};
