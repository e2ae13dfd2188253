#pragma once

#include <sys/resource.h>

// A file-size limit cuts writes short as a full disk would; its signal is ignored so a write just fails.
// The limit and the signal's handler are as before once it goes.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes);
    ~FileSizeLimit();

    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    struct rlimit m_unlimited {};
    void (*m_previousHandler)(int);
};
