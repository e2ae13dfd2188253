/*
 * Lowers only the soft limit and leaves the hard one alone, so that the destructor may raise it
 * again.
 */
#include "FileSizeLimit.h"

#include <csignal>

FileSizeLimit::FileSizeLimit(rlim_t bytes)
    : m_previousHandler(std::signal(SIGXFSZ, SIG_IGN))
{
    getrlimit(RLIMIT_FSIZE, &m_unlimited);
    struct rlimit limited = m_unlimited;
    limited.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limited);
}

FileSizeLimit::~FileSizeLimit()
{
    setrlimit(RLIMIT_FSIZE, &m_unlimited);
    std::signal(SIGXFSZ, m_previousHandler);
}
