#pragma once

#include <QString>

class QSettings;

// Keeps a damaged settings file from being lost unseen: before anything of it
// is changed or dropped, a copy of the file is kept beside it
// ("<file>.damaged-<time>") and the trace log says so.
class SettingsFileGuard
{
public:
    // Before the first change is written: a file Qt could read only in part
    // loses the rest when it is rewritten, so a copy of it is kept.
    static void keepCopyBeforeLossyRewrite(QSettings& settings);
    // Keeps the copy; its name, or an empty string when none could be made.
    static QString keepCopy(const QString& fileName, const char* reason);
};
