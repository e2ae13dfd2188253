#pragma once

#include <string>
#include <vector>

// This test program started again to play a child role ("--child <role> <arguments>"), killed if it still runs
// when this is destroyed.
class ChildProcess
{
public:
    explicit ChildProcess(const std::vector<std::string>& roleAndArguments);
    ~ChildProcess();

    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const;
    // Its exit status once it ended; a crash or a kill gives a status no role returns.
    int wait();
    void kill();
#if !defined(_WIN32)
    // As a user ends a program: SIGTERM.
    void askToEnd();
#endif

    // For the children started after this.
    static void setEnvironment(const std::string& name, const std::string& value);

private:
    long long m_process = 0;
    bool m_running = false;
    int m_status = -1;
};
