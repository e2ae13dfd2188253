/*
 * Starts this program again with posix_spawn and follows the child by its process id. m_running
 * holds from a successful spawn until wait() has collected the child; it guards both signals, so
 * none goes to an id that the system may have given to another process since. The destructor kills
 * before it waits, so that it does not block on a child that is still busy.
 */
#include "ChildProcess.h"

#include <csignal>
#include <cstdlib>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// By its real name: a program started as /proc/self/exe would look for its libraries in /proc/self.
std::string thisProgram()
{
    std::string path(4096, '\0');
    // readlink writes no terminating null, so the string is cut to the length returned; a failure
    // leaves it empty.
    const ssize_t length = ::readlink("/proc/self/exe", &path[0], path.size());
    path.resize(length > 0 ? size_t(length) : 0);
    return path;
}

} // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& roleAndArguments)
{
    std::vector<std::string> words{thisProgram(), "--child"};
    words.insert(words.end(), roleAndArguments.begin(), roleAndArguments.end());
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(&word[0]);
    argv.push_back(nullptr);
    pid_t pid = 0;
    m_running = ::posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) == 0;
    m_process = pid;
}

ChildProcess::~ChildProcess()
{
    if (m_running) {
        kill();
        wait();
    }
}

bool ChildProcess::started() const { return m_process != 0; }

int ChildProcess::wait()
{
    if (!m_running)
        return m_status;
    int status = 0;
    // A child ended by a signal gives 128 plus the signal's number: after kill(), SIGKILL being 9,
    // that is 137.
    if (::waitpid(pid_t(m_process), &status, 0) == pid_t(m_process))
        m_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    m_running = false;
    return m_status;
}

void ChildProcess::kill()
{
    if (m_running)
        ::kill(pid_t(m_process), SIGKILL);
}

void ChildProcess::askToEnd()
{
    if (m_running)
        ::kill(pid_t(m_process), SIGTERM);
}

void ChildProcess::setEnvironment(const std::string& name, const std::string& value)
{
    ::setenv(name.c_str(), value.c_str(), 1);
}
