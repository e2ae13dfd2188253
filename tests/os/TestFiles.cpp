/*
 * Small file helpers through which a test and its child process exchange content and signals, in
 * binary mode so that sizes and line ends are the same on each system.
 */
#include "TestFiles.h"

#include "OsTestRunner.h"
#include "os/System.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace testfiles {

std::string inTestFolder(const std::string& name) { return (std::filesystem::path(ostest::testFolder()) / name).string(); }

std::string contentOf(const std::string& path)
{
    // A file that cannot be opened reads as empty text, just like an empty one.
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void write(const std::string& path, const std::string& content)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
}

void append(const std::string& path, const std::string& line)
{
    std::ofstream(path, std::ios::binary | std::ios::app) << line << '\n';
}

bool exists(const std::string& path)
{
    std::error_code ignored;
    return std::filesystem::exists(path, ignored);
}

// The file is looked for before the clock, so one already there is found even with a wait of 0.
// Success means that the name exists, not that its content is complete.
bool waitFor(const std::string& path, int waitMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    while (!exists(path)) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        os::pauseFor(std::chrono::milliseconds(2));
    }
    return true;
}

} // namespace testfiles
