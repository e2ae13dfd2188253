#pragma once

#include <string>

namespace os {

// A shared library loaded at run time, unloaded when this is destroyed or unload() is called. After that it
// finds nothing: what it handed out before points into memory that may be gone.
class Library
{
public:
    Library() = default;
    // A path, or a bare file name that the system looks for where it looks for libraries.
    explicit Library(const std::string& fileName);
    ~Library();

    Library(Library&& other) noexcept;
    Library& operator=(Library&& other) noexcept;
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;

    bool isLoaded() const;
    // The address of an exported function or variable, null when there is none or nothing is loaded.
    void* entryPoint(const char* name) const;
    void unload();
    // Why it is not loaded; empty when it is.
    const std::string& problem() const;

    // "libname.so" or "name.dll".
    static std::string fileNameFor(const std::string& baseName);
    // The folder, with its trailing separator, of the program or library that holds this address; empty when unknown.
    static std::string folderHolding(const void* address);

private:
    void* m_handle = nullptr;
    std::string m_problem;
};

} // namespace os
