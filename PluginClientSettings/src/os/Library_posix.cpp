/*
 * Loads libraries through the dynamic linker and keeps its handle, null after a failed load or
 * unload(), which makes a second unload() harmless.
 */
#include "os/Library.h"

#include <dlfcn.h>

namespace os {

// RTLD_NOW makes unresolved functions fail here instead of at their first call.
Library::Library(const std::string& fileName)
    : m_handle(::dlopen(fileName.c_str(), RTLD_NOW | RTLD_LOCAL))
{
    if (!m_handle)
        m_problem = ::dlerror();
}

void* Library::entryPoint(const char* name) const { return m_handle ? ::dlsym(m_handle, name) : nullptr; }

void Library::unload()
{
    if (!m_handle)
        return;
    ::dlclose(m_handle);
    m_handle = nullptr;
}

std::string Library::fileNameFor(const std::string& baseName) { return "lib" + baseName + ".so"; }

std::string Library::folderHolding(const void* address)
{
    Dl_info holder{};
    if (!::dladdr(address, &holder) || !holder.dli_fname)
        return std::string();
    const std::string path(holder.dli_fname);
    const size_t slash = path.find_last_of('/');
    // "/opt/app/libx.so" gives "/opt/app/"; a bare name gives an empty string.
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

} // namespace os
