/*
 * Keeps one owner for each loaded library: a move leaves null behind, so the source's destructor
 * unloads nothing.
 */
#include "os/Library.h"

#include <utility>

namespace os {

Library::~Library() { unload(); }

Library::Library(Library&& other) noexcept
    : m_handle(std::exchange(other.m_handle, nullptr))
    , m_problem(std::move(other.m_problem))
{
}

Library& Library::operator=(Library&& other) noexcept
{
    // Moving onto itself would unload the very library to be kept.
    if (this != &other) {
        unload();
        m_handle = std::exchange(other.m_handle, nullptr);
        m_problem = std::move(other.m_problem);
    }
    return *this;
}

bool Library::isLoaded() const { return m_handle != nullptr; }

const std::string& Library::problem() const { return m_problem; }

} // namespace os
