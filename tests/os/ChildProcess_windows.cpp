/*
 * Starts this program again with CreateProcessW and keeps the process handle in m_process as a
 * number. wait() and kill() act on that handle while m_running is set. The open handle keeps the
 * exit status readable after the child has ended, so it is closed in the destructor and not in
 * wait().
 */
#include "ChildProcess.h"

#include "os/System.h"

#include <windows.h>

namespace {

// 128 + 9, the status the POSIX wait() gives for a child ended by SIGKILL, so a kill reads alike
// on both systems.
constexpr UINT kKilledStatus = 137;

// Quoted for CommandLineToArgvW; the tests pass no quotes and no trailing backslashes.
std::wstring commandLine(const std::vector<std::string>& words)
{
    std::wstring line;
    for (const std::string& word : words)
        line += (line.empty() ? L"\"" : L" \"") + os::widened(word) + L"\"";
    return line;
}

std::string thisProgram()
{
    std::wstring path(32768, L'\0');
    path.resize(GetModuleFileNameW(nullptr, &path[0], DWORD(path.size())));
    return os::narrowed(path);
}

} // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& roleAndArguments)
{
    std::vector<std::string> words{thisProgram(), "--child"};
    words.insert(words.end(), roleAndArguments.begin(), roleAndArguments.end());
    // CreateProcessW may write into the command line it is given, so it gets a buffer of its own
    // and not a constant.
    std::wstring line = commandLine(words);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    m_running = CreateProcessW(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process);
    if (!m_running)
        return;
    CloseHandle(process.hThread);
    m_process = reinterpret_cast<long long>(process.hProcess);
}

ChildProcess::~ChildProcess()
{
    if (m_running) {
        kill();
        wait();
    }
    if (m_process)
        CloseHandle(reinterpret_cast<HANDLE>(m_process));
}

bool ChildProcess::started() const { return m_process != 0; }

int ChildProcess::wait()
{
    if (!m_running)
        return m_status;
    const HANDLE process = reinterpret_cast<HANDLE>(m_process);
    DWORD status = 0;
    if (WaitForSingleObject(process, INFINITE) == WAIT_OBJECT_0 && GetExitCodeProcess(process, &status))
        m_status = int(status);
    m_running = false;
    return m_status;
}

void ChildProcess::kill()
{
    // TerminateProcess returns before the process is gone; the destructor therefore calls wait()
    // after it.
    if (m_running)
        TerminateProcess(reinterpret_cast<HANDLE>(m_process), kKilledStatus);
}

void ChildProcess::setEnvironment(const std::string& name, const std::string& value)
{
    SetEnvironmentVariableW(os::widened(name).c_str(), os::widened(value).c_str());
}
