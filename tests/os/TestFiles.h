#pragma once

#include <string>

// Files through which the tests and their child processes meet.
namespace testfiles {

std::string inTestFolder(const std::string& name);
std::string contentOf(const std::string& path);
void write(const std::string& path, const std::string& content);
void append(const std::string& path, const std::string& line);
bool exists(const std::string& path);
// A child role tells that it is ready by making a file; false when none appears in time.
bool waitFor(const std::string& path, int waitMs = 20000);

} // namespace testfiles
