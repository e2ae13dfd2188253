#pragma once

#include <QString>

// Keeps a damaged settings file from being lost unseen: before a write drops
// anything of it, a copy of the file is kept beside it ("<file>.damaged-<time>",
// readable by its owner alone, one for each damaged content, the newest few
// only: each may hold the remembered password) and the trace log says so.
class SettingsFileGuard
{
public:
    // Keeps the copy, or finds the one kept of the same content before; its name, or an empty string
    // when none could be made.
    static QString keepCopy(const QString& fileName, const char* reason);

private:
    static void removeOldestCopies(const QString& fileName);
    // An earlier copy with this content, if there is one.
    static QString copyHolding(const QString& fileName, const QByteArray& content);
    static QString writeOwnerOnlyCopy(const QString& fileName, const QByteArray& content);
};
