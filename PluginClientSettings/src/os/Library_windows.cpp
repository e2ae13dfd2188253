/*
 * Loads libraries through the Windows loader, converting names to UTF-16 and folders back to
 * UTF-8; a null handle marks nothing loaded, so unload() may be called again.
 */
#include "os/Library.h"

#include "os/System.h"

#include <windows.h>

namespace os {

Library::Library(const std::string& fileName)
    : m_handle(LoadLibraryW(widened(fileName).c_str()))
{
    if (!m_handle)
        m_problem = lastSystemError();
}

void* Library::entryPoint(const char* name) const
{
    return m_handle ? reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(m_handle), name)) : nullptr;
}

void Library::unload()
{
    if (!m_handle)
        return;
    FreeLibrary(static_cast<HMODULE>(m_handle));
    m_handle = nullptr;
}

std::string Library::fileNameFor(const std::string& baseName) { return baseName + ".dll"; }

std::string Library::folderHolding(const void* address)
{
    HMODULE holder = nullptr;
    // The address is taken as a place inside the module, not as a name. The reference count is
    // left alone, so holder must not be freed.
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            static_cast<const wchar_t*>(address), &holder))
        return std::string();
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(holder, &path[0], DWORD(path.size()));
        if (length == 0)
            return std::string();
        // A name that does not fit is cut and fills the whole buffer, so only a shorter length
        // proves it complete; otherwise 260 characters become 520, and so on.
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);
    }
    const size_t separator = path.find_last_of(L"\\/");
    return separator == std::wstring::npos ? std::string() : narrowed(path.substr(0, separator + 1));
}

} // namespace os
