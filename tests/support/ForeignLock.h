#pragma once

#include <QString>

// The update lock of a settings file as another client would hold it: the whole
// lock file, through an open file of its own (so it excludes this process too).
class ForeignLock
{
public:
    explicit ForeignLock(const QString& lockFileName);
    ~ForeignLock();

    ForeignLock(const ForeignLock&) = delete;
    ForeignLock& operator=(const ForeignLock&) = delete;

    bool held() const;
    // True when some client, this process included, holds any part of the lock file.
    static bool isTaken(const QString& lockFileName);

private:
    int m_fd = -1;
    bool m_held = false;
};
