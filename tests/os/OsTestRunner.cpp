/*
 * Collects tests and child roles in one registry during static initialisation; main then either
 * plays one role or runs the chosen tests in turn. A failed check throws a Failure, which unwinds
 * the test and so destroys its local objects, and runTest catches it and prints the result. The
 * rows, notes and folder in the registry belong to the running test and are set anew for the next
 * one.
 */
#include "OsTestRunner.h"

#include <cstdio>
#include <filesystem>
#include <map>
#include <utility>

namespace ostest {

namespace {

// Not derived from std::exception, so a test that catches those does not swallow a failed check.
struct Failure
{
    std::string text;
};

struct Registry
{
    std::vector<std::pair<std::string, Test>> tests;
    std::map<std::string, ChildRole> roles;
    std::vector<std::string> rows;
    std::vector<std::string> notes;
    std::filesystem::path folder;
};

// Made at first use: addTest is called while other source files initialise their constants, which
// may come before this file's turn.
Registry& registry()
{
    static Registry r;
    return r;
}

std::filesystem::path makeTestFolder(const std::string& test)
{
    // The clock's count keeps runs of the program apart, the counter the folders made within one
    // clock tick.
    static int made = 0;
    const auto folder = std::filesystem::temp_directory_path() /
                        ("ostest-" + std::to_string(std::filesystem::file_time_type::clock::now()
                                                        .time_since_epoch()
                                                        .count()) +
                         "-" + std::to_string(++made) + "-" + test);
    std::filesystem::create_directories(folder);
    return folder;
}

bool runTest(const std::string& name, Test test)
{
    Registry& r = registry();
    r.rows.clear();
    r.notes.clear();
    r.folder = makeTestFolder(name);
    std::string failure;
    try {
        test();
    } catch (const Failure& f) {
        failure = f.text;
    } catch (const std::exception& e) {
        failure = std::string("exception: ") + e.what();
    }
    // A folder that cannot be removed does not change the test's result.
    std::error_code ignored;
    std::filesystem::remove_all(r.folder, ignored);
    std::printf("%s %s\n", failure.empty() ? "PASS" : "FAIL", name.c_str());
    if (!failure.empty())
        std::printf("    %s\n", failure.c_str());
    for (const std::string& text : r.notes)
        std::printf("    note: %s\n", text.c_str());
    std::fflush(stdout);
    return failure.empty();
}

int runChildRole(int argc, char** argv)
{
    const auto role = registry().roles.find(argv[2]);
    if (role == registry().roles.end()) {
        std::fprintf(stderr, "no child role %s\n", argv[2]);
        return 2;
    }
    return role->second(std::vector<std::string>(argv + 3, argv + argc));
}

} // namespace

bool addTest(const char* name, Test test)
{
    registry().tests.emplace_back(name, test);
    return true;
}

bool addChildRole(const char* name, ChildRole role)
{
    registry().roles[name] = role;
    return true;
}

// The labels are gathered before the throw, because unwinding runs the Row destructors, which take
// them off again. Inside rows a and b the text starts with "[a] [b] ".
void fail(const char* file, int line, const std::string& what)
{
    std::string rows;
    for (const std::string& row : registry().rows)
        rows += "[" + row + "] ";
    throw Failure{rows + std::filesystem::path(file).filename().string() + ":" + std::to_string(line) + ": " + what};
}

void note(const std::string& text)
{
    std::string rows;
    for (const std::string& row : registry().rows)
        rows += "[" + row + "] ";
    registry().notes.push_back(rows + text);
}

std::string testFolder() { return registry().folder.string(); }

Row::Row(std::string label) { registry().rows.push_back(std::move(label)); }

Row::~Row() { registry().rows.pop_back(); }

} // namespace ostest

// Runs every test, or those whose names hold the first argument.
int main(int argc, char** argv)
{
    if (argc >= 3 && std::string(argv[1]) == "--child")
        return ostest::runChildRole(argc, argv);
    const std::string wanted = argc >= 2 ? argv[1] : "";
    int passed = 0;
    int failed = 0;
    for (const auto& [name, test] : ostest::registry().tests) {
        if (name.find(wanted) == std::string::npos)
            continue;
        (ostest::runTest(name, test) ? passed : failed) += 1;
    }
    std::printf("%d passed, %d failed\n", passed, failed);
    // A filter that matches no test fails the run, so that a misspelt name does not look like
    // success.
    return failed == 0 && passed > 0 ? 0 : 1;
}
