#pragma once

#include <sstream>
#include <string>
#include <vector>

// A small runner for the tests of the operating-system layer, which build with a Windows compiler and run under
// wine where no test framework for Windows is at hand. The program runs every test, or, started with
// "--child <role> <arguments>", plays one role of a second process for a test.
namespace ostest {

using Test = void (*)();
using ChildRole = int (*)(const std::vector<std::string>& arguments);

bool addTest(const char* name, Test test);
bool addChildRole(const char* name, ChildRole role);

// Ends the running test as failed.
[[noreturn]] void fail(const char* file, int line, const std::string& what);
// A line printed beside the test's result: what it saw where the systems may differ.
void note(const std::string& text);
// A fresh folder of the running test, removed after it.
std::string testFolder();

// Names the row of a table that the checks within its scope belong to.
class Row
{
public:
    explicit Row(std::string label);
    ~Row();

    Row(const Row&) = delete;
    Row& operator=(const Row&) = delete;
};

template <typename Actual, typename Expected>
std::string unequal(const char* expression, const Actual& actual, const Expected& expected)
{
    std::ostringstream text;
    text << expression << ": got " << actual << ", expected " << expected;
    return text.str();
}

} // namespace ostest

#define OS_TEST(name)                                                                                                  \
    void name();                                                                                                       \
    const bool name##Added = ostest::addTest(#name, &name);                                                            \
    void name()

#define OS_CHILD_ROLE(name, arguments)                                                                                 \
    int name##Role(const std::vector<std::string>& arguments);                                                         \
    const bool name##RoleAdded = ostest::addChildRole(#name, &name##Role);                                             \
    int name##Role(const std::vector<std::string>& arguments)

#define OS_CHECK(condition)                                                                                            \
    do {                                                                                                               \
        if (!(condition))                                                                                              \
            ostest::fail(__FILE__, __LINE__, #condition);                                                              \
    } while (false)

#define OS_CHECK_EQUAL(actual, expected)                                                                               \
    do {                                                                                                               \
        const auto& actualValue = (actual);                                                                            \
        const auto& expectedValue = (expected);                                                                        \
        if (!(actualValue == expectedValue))                                                                           \
            ostest::fail(__FILE__, __LINE__, ostest::unequal(#actual, actualValue, expectedValue));                    \
    } while (false)
