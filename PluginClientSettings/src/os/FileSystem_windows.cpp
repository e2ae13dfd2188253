/*
 * Does the file work through the Windows API, with paths converted to UTF-16 on the way in. A new
 * file gets its access list from OwnerOnlySecurity at creation, is written and flushed, and is
 * deleted again if that fails. Replacing a file is a loop that waits out refusals which may pass
 * and gives up at once on others. Failure texts come from the thread's last error, so it has to be
 * read before other calls overwrite it.
 */
#include "os/FileSystem.h"

#include "os/System.h"

#include <io.h>
#include <windows.h>

#include <vector>

namespace os {

namespace {

constexpr std::int64_t kTicksFrom1601To1970 = 116444736000000000LL;

// As SQLite does against virus scanners: ten tries, 25 ms more pause after each, about a second in all.
constexpr int kReplaceTries = 10;
constexpr int kReplacePauseStepMs = 25;

// The refusals of a target held open by another process without delete sharing, which pass when it closes.
bool isPassingRefusal(DWORD error)
{
    return error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION;
}

// A security descriptor whose list grants everything to the process's user and nothing to anyone else, and
// that the folder's inherited entries do not widen.
class OwnerOnlySecurity
{
public:
    // Each step needs the one before it. Leaving early keeps m_ready false, and attributes() then
    // answers null.
    OwnerOnlySecurity()
    {
        HANDLE token = nullptr;
        if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
            return;
        DWORD size = 0;
        // Without a buffer this call only tells the size needed; the second one fills it.
        GetTokenInformation(token, TokenUser, nullptr, 0, &size);
        m_user.resize(size);
        const bool known = size && GetTokenInformation(token, TokenUser, m_user.data(), size, &size);
        CloseHandle(token);
        if (!known)
            return;
        const PSID sid = reinterpret_cast<TOKEN_USER*>(m_user.data())->User.Sid;
        // ACCESS_ALLOWED_ACE already counts the first four bytes of the SID, so this is slightly
        // more than the list needs.
        m_list.resize(sizeof(ACL) + sizeof(ACCESS_ALLOWED_ACE) + GetLengthSid(sid));
        const auto list = reinterpret_cast<PACL>(m_list.data());
        // The descriptor keeps a pointer to the list, not a copy, so m_list must not be resized
        // after this. SE_DACL_PROTECTED is what keeps inherited entries out.
        m_ready = InitializeAcl(list, DWORD(m_list.size()), ACL_REVISION) &&
                  AddAccessAllowedAce(list, ACL_REVISION, GENERIC_ALL, sid) &&
                  InitializeSecurityDescriptor(&m_descriptor, SECURITY_DESCRIPTOR_REVISION) &&
                  SetSecurityDescriptorDacl(&m_descriptor, TRUE, list, FALSE) &&
                  SetSecurityDescriptorControl(&m_descriptor, SE_DACL_PROTECTED, SE_DACL_PROTECTED);
        m_attributes.nLength = sizeof m_attributes;
        m_attributes.lpSecurityDescriptor = &m_descriptor;
        m_attributes.bInheritHandle = FALSE;
    }

    // A copy's pointers would still lead into the original's members.
    OwnerOnlySecurity(const OwnerOnlySecurity&) = delete;
    OwnerOnlySecurity& operator=(const OwnerOnlySecurity&) = delete;

    // Null means that the setup failed, and must not be passed on to CreateFileW: there it stands
    // for default security. The pointer is good as long as this object lives.
    SECURITY_ATTRIBUTES* attributes() { return m_ready ? &m_attributes : nullptr; }

private:
    std::vector<unsigned char> m_user;
    std::vector<unsigned char> m_list;
    SECURITY_DESCRIPTOR m_descriptor{};
    SECURITY_ATTRIBUTES m_attributes{};
    bool m_ready = false;
};

} // namespace

TimeSetting setModifiedTime(const std::string& path, std::int64_t modifiedNs)
{
    // Backup semantics let a folder be opened too. Sharing everything avoids refusing others their
    // access while the time is set.
    const HANDLE handle = CreateFileW(widened(path).c_str(), FILE_WRITE_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return TimeSetting::Failed;
    // File times count 100 ns steps from 1601: 1000000000 ns after 1970 is 10000000 steps, giving
    // 116444736010000000. What is below 100 ns is dropped.
    const std::int64_t ticks = modifiedNs / 100 + kTicksFrom1601To1970;
    FILETIME time{};
    time.dwLowDateTime = DWORD(ticks);
    time.dwHighDateTime = DWORD(ticks >> 32);
    const bool set = SetFileTime(handle, nullptr, nullptr, &time);
    CloseHandle(handle);
    return set ? TimeSetting::Exact : TimeSetting::Failed;
}

// A negative descriptor (Qt's for a file it has not open) would reach the runtime's handler for invalid arguments,
// which ends the program.
NativeHandle nativeHandleOf(int descriptor)
{
    // The handle still belongs to the descriptor and must not be closed on its own.
    return descriptor < 0 ? kNoHandle : reinterpret_cast<NativeHandle>(_get_osfhandle(descriptor));
}

// Windows flushes only through a handle that was opened for writing.
bool syncFile(NativeHandle handle) { return FlushFileBuffers(handle); }

bool removeEmptyFolder(const std::string& path) { return RemoveDirectoryW(widened(path).c_str()); }

bool linkFile(const std::string& target, const std::string& link)
{
    return CreateHardLinkW(widened(link).c_str(), widened(target).c_str(), nullptr);
}

Replacement replaceFile(const std::string& source, const std::string& target)
{
    const std::wstring from = widened(source);
    const std::wstring to = widened(target);
    Replacement replacement;
    for (;;) {
        ++replacement.attempts;
        // Write-through returns only once the move is on the disk. Copying is not allowed, so a
        // target on another volume is refused.
        if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
            replacement.replaced = true;
            return replacement;
        }
        const DWORD error = GetLastError();
        if (!isPassingRefusal(error) || replacement.attempts == kReplaceTries) {
            // lastSystemError() reads the thread's last error, so it is set back to the one that
            // ended the loop.
            SetLastError(error);
            replacement.problem = lastSystemError();
            return replacement;
        }
        // The pauses are 25, 50 and so on up to 225 ms after the ninth try, 1125 ms in all; the
        // tenth failure returns without a pause.
        pauseFor(std::chrono::milliseconds(kReplacePauseStepMs * replacement.attempts));
    }
}

NewFile writeOwnerOnlyFile(const std::string& path, const std::string& content)
{
    NewFile file;
    OwnerOnlySecurity security;
    if (!security.attributes()) {
        file.problem = lastSystemError();
        return file;
    }
    const std::wstring name = widened(path);
    // With a share mode of 0 nobody else can open the file until it is closed, and CREATE_NEW
    // fails rather than touch an existing one.
    const HANDLE handle =
        CreateFileW(name.c_str(), GENERIC_WRITE, 0, security.attributes(), CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        file.result = error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS ? NewFile::Result::NameTaken
                                                                                 : NewFile::Result::Failed;
        file.problem = lastSystemError();
        return file;
    }
    DWORD written = 0;
    const bool whole = WriteFile(handle, content.data(), DWORD(content.size()), &written, nullptr) &&
                       written == content.size() && FlushFileBuffers(handle);
    if (!whole)
        file.problem = lastSystemError();
    CloseHandle(handle);
    if (!whole) {
        // Deleting has to follow CloseHandle: the handle shares nothing, so the name could not be
        // deleted while it was open.
        DeleteFileW(name.c_str());
        return file;
    }
    file.result = NewFile::Result::Written;
    return file;
}

} // namespace os
