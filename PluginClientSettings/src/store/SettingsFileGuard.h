#pragma once

#include <QString>

class QSettings;

// Keeps a damaged settings file from being lost unseen: before anything of it
// is changed or dropped, a copy of the file is kept beside it
// ("<file>.damaged-<time>", readable by its owner alone, one for each damaged
// content) and the trace log says so.
class SettingsFileGuard
{
public:
    // Before the first change is written: a file Qt could read only in part
    // loses the rest when it is rewritten, so a copy of it is kept.
    static void keepCopyBeforeLossyRewrite(QSettings& settings);
    // Keeps the copy, or finds the one kept of the same content before; its name, or an empty string
    // when none could be made.
    static QString keepCopy(const QString& fileName, const char* reason);

private:
    // A line that is no "[section]" and no "key=value", wherever it is: Qt skips it and its next write drops it.
    static bool holdsLinesQtDrops(const QByteArray& content);
    // An earlier copy with this content, if there is one.
    static QString copyHolding(const QString& fileName, const QByteArray& content);
    static QString writeOwnerOnlyCopy(const QString& fileName, const QByteArray& content);
};
