/*
 * Writes output so that its target only ever holds a complete file. The constructor opens the
 * target's folder and resolves the user's own links, then refuses names that are too long, foreign
 * files in sticky folders, special files and anything listed in KeptFiles. It then creates a
 * hidden temporary file beside the target with a random name. write() appends to that file, and
 * commit() syncs it, renames it over the target through the same folder descriptor, then syncs the
 * folder. KeptFiles identifies a protected file by device and inode, and also by its folder's
 * identity plus its name. fd_ below zero is what ok() reports as failure.
 */
#include "data/PendingFile.h"

#include "base/Text.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tv {

namespace {

// Examples: "a.txt" gives ".", "/a" gives "/", and "x/y/z" gives "x/y".
std::string folderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

// "x/y/z" gives "z"; a path without a slash is its own base name.
std::string baseNameOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Device plus inode names one file, whatever path or hard link reached it.
bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Six letters or digits that nobody can guess ahead of time.
std::string randomSuffix() {
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char bytes[6] = {};
    // If getrandom fails or returns short, bytes come from the pid mixed with a counter that
    // changes on every call, so retries within one process differ.
    if (::getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) {
        static unsigned counter = 0;
        const unsigned seed = static_cast<unsigned>(::getpid()) * 2654435761u + ++counter;
        for (size_t i = 0; i < sizeof bytes; ++i)
            bytes[i] = static_cast<unsigned char>(seed >> (i * 5));
    }
    std::string out;
    // Each byte modulo 62 picks a character (sizeof counts the NUL). For example, byte 200 gives
    // 200 % 62 = 14, which is 'O'.
    for (unsigned char b : bytes)
        out += letters[b % (sizeof letters - 1)];
    return out;
}

} // namespace

void KeptFiles::add(const std::string& path, const std::wstring& what) {
    Entry e;
    e.what = what;
    e.name = baseNameOf(path);
    struct stat st {};
    // The folder is recorded on its own so that a name that does not exist yet still matches. If
    // stat fails, folderKnown stays false and only the inode can match.
    if (::stat(folderOf(path).c_str(), &st) == 0) {
        e.folderKnown = true;
        e.folderDevice = st.st_dev;
        e.folderInode = st.st_ino;
    }
    if (::stat(path.c_str(), &st) == 0) {
        e.exists = true;
        e.device = st.st_dev;
        e.inode = st.st_ino;
    }
    entries_.push_back(std::move(e));
}

std::wstring KeptFiles::match(const struct stat* folder, const std::string& name,
                              const struct stat* file) const {
    // The first entry matching either by inode or by folder-and-name wins.
    for (const Entry& e : entries_) {
        if (file && e.exists && file->st_dev == e.device && file->st_ino == e.inode)
            return e.what;
        if (folder && e.folderKnown && folder->st_dev == e.folderDevice &&
            folder->st_ino == e.folderInode && name == e.name)
            return e.what;
    }
    return L"";
}

PendingFile::PendingFile(const std::string& target, unsigned mode, const KeptFiles& kept)
    : target_(target) {
    if (target == "-") {
        target_ = "the standard output";
        // A duplicate is used so that commit() closing fd_ leaves the real standard output open.
        fd_ = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0);
        if (fd_ < 0) {
            fail(errno);
            return;
        }
        direct_ = true;
        // "tallyvane ... - >> Tallyvane.db" would append to the database itself.
        struct stat st {};
        // Only a regular file behind the stream is checked; a pipe or terminal passes.
        if (::fstat(fd_, &st) == 0 && S_ISREG(st.st_mode)) {
            const std::wstring what = kept.match(nullptr, std::string(), &st);
            if (!what.empty()) {
                refuse(L"it is " + what);
                return;
            }
        }
        return;
    }
    // A trailing slash leaves no final name to replace.
    if (target.empty() || target.back() == '/') {
        error_ = L"no file name given";
        return;
    }
    name_ = baseNameOf(target);
    std::string folderPath = folderOf(target);
    if (name_ == "." || name_ == "..") {
        fail(EISDIR);
        return;
    }
    folder_ = ::open(folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder_ < 0) {
        fail(errno);
        return;
    }
    // fpathconf returns -1 when it knows no limit, and NAME_MAX stands in then.
    const long nameMax = ::fpathconf(folder_, _PC_NAME_MAX);
    const size_t longest = nameMax > 0 ? static_cast<size_t>(nameMax) : NAME_MAX;
    if (name_.size() > longest) {
        refuse(L"the name is too long for its file system (" + std::to_wstring(name_.size()) +
               L" bytes; at most " + std::to_wstring(longest) + L")");
        return;
    }

    struct stat folder {};
    struct stat file {};
    if (::fstat(folder_, &folder) != 0) {
        fail(errno);
        return;
    }
    // The target is not followed here, so a link is seen as a link by the sticky-folder check
    // below.
    bool exists = ::fstatat(folder_, name_.c_str(), &file, AT_SYMLINK_NOFOLLOW) == 0;
    if (!exists && errno != ENOENT) {
        fail(errno);
        return;
    }
    // In a folder everyone may write to, a link of another user points wherever they chose, and
    // a file of theirs replaced by root would leave them the owner of what is written.
    if (exists && (folder.st_mode & S_ISVTX) && file.st_uid != ::geteuid() &&
        (S_ISLNK(file.st_mode) || S_ISREG(file.st_mode))) {
        refuse(S_ISLNK(file.st_mode) ? L"it is a symbolic link of another user in a shared "
                                       L"folder, which is never followed"
                                     : L"it belongs to another user, in a folder shared with "
                                       L"others");
        return;
    }
    if (exists && S_ISLNK(file.st_mode)) {
        // folder_ now belongs to the link's destination, so the folder stat is refreshed for the
        // kept-file check. If fstat fails after a successful resolve, error_ is still empty and
        // errno is reported instead.
        if (!resolveLink(folderPath, file) || ::fstat(folder_, &folder) != 0) {
            if (error_.empty())
                fail(errno);
            return;
        }
    }
    if (!acceptable(folder, name_, exists ? &file : nullptr, kept))
        return;

    // Replacing a file never opens it to more people than it was.
    if (exists)
        mode &= static_cast<unsigned>(file.st_mode) & 0777u;
    const std::string prefix = "." + name_ + ".";
    // For a 250-byte name with a 255-byte limit, the prefix is 252 bytes, and 252 + 6 > 255, so
    // the shorter ".tallyvane." prefix is used.
    const bool fits = prefix.size() + 6 <= longest;
    // O_EXCL with O_NOFOLLOW never opens an existing file or link. Only a name clash (EEXIST)
    // retries, up to 100 names.
    for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
        temp_ = (fits ? prefix : std::string(".tallyvane.")) + randomSuffix();
        fd_ = ::openat(folder_, temp_.c_str(),
                       O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, 0600);
        if (fd_ < 0 && errno != EEXIST)
            break;
    }
    if (fd_ < 0) {
        const int error = errno;
        temp_.clear();
        fail(error);
        return;
    }
    // In the root folder this gives "/x" instead of "//x".
    tempPath_ = (folderPath == "/" ? std::string() : folderPath) + "/" + temp_;
    ::fchmod(fd_, static_cast<mode_t>(mode));
}

PendingFile::~PendingFile() {
    if (fd_ >= 0)
        ::close(fd_);
    // After commit(), removeTemporary() leaves the renamed file alone.
    removeTemporary();
    if (folder_ >= 0)
        ::close(folder_);
}

void PendingFile::removeTemporary() {
    // Clearing temp_ afterwards makes a second call do nothing.
    if (!committed_ && !temp_.empty() && folder_ >= 0)
        ::unlinkat(folder_, temp_.c_str(), 0);
    temp_.clear();
}

void PendingFile::fail(int errorNumber) {
    error_ = L"cannot write " + fromUtf8(target_) + L": " + fromUtf8(std::strerror(errorNumber));
}

void PendingFile::refuse(const std::wstring& why) {
    error_ = L"cannot write " + fromUtf8(target_) + L": " + why;
    // Unlike fail(), this also closes fd_, which is what ok() reads.
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

// Lets the kernel follow the link in folder_/name_ (with its own rules for links in shared
// folders), then moves folder_ and name_ to the folder and name of the file it reached, which
// `file` receives.
bool PendingFile::resolveLink(std::string& folderPath, struct stat& file) {
    // O_PATH lets the kernel follow the whole chain of links. ENOENT here means the chain ends at
    // nothing.
    const int reached = ::openat(folder_, name_.c_str(), O_PATH | O_CLOEXEC);
    if (reached < 0) {
        if (errno == ENOENT)
            refuse(L"it is a symbolic link to a file that does not exist");
        else
            fail(errno);
        return false;
    }
    char where[PATH_MAX + 1];
    const std::string self = "/proc/self/fd/" + std::to_string(reached);
    // readlink does not add a NUL, so only `length` bytes are used. A relative or empty answer is
    // refused below.
    const ssize_t length = ::readlink(self.c_str(), where, PATH_MAX);
    const bool known = ::fstat(reached, &file) == 0;
    ::close(reached);
    if (!known || length <= 0 || where[0] != '/') {
        refuse(L"the file its link names cannot be found");
        return false;
    }
    const std::string resolved(where, static_cast<size_t>(length));
    if (S_ISDIR(file.st_mode)) {
        fail(EISDIR);
        return false;
    }
    // Looking the resolved path up again and comparing inodes catches a rename made between the
    // two lookups.
    const int folder = ::open(folderOf(resolved).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    struct stat there {};
    if (folder < 0 ||
        ::fstatat(folder, baseNameOf(resolved).c_str(), &there, AT_SYMLINK_NOFOLLOW) != 0 ||
        !sameFile(there, file)) {
        if (folder >= 0)
            ::close(folder);
        refuse(L"the file its link names was moved while it was looked up");
        return false;
    }
    ::close(folder_);
    folder_ = folder;
    folderPath = folderOf(resolved);
    name_ = baseNameOf(resolved);
    return true;
}

bool PendingFile::acceptable(const struct stat& folder, const std::string& name,
                             const struct stat* file, const KeptFiles& kept) {
    if (file) {
        if (S_ISDIR(file->st_mode)) {
            fail(EISDIR);
            return false;
        }
        // Directories fail with EISDIR above. Every other non-regular kind gets a message naming
        // it.
        const wchar_t* what = S_ISFIFO(file->st_mode)                            ? L"a pipe (FIFO)"
                              : S_ISCHR(file->st_mode) || S_ISBLK(file->st_mode) ? L"a device"
                              : S_ISSOCK(file->st_mode)                          ? L"a socket"
                              : !S_ISREG(file->st_mode) ? L"not a regular file"
                                                        : nullptr;
        if (what) {
            refuse(std::wstring(L"it is ") + what +
                   L", not a file (give - to write to the standard output)");
            return false;
        }
    }
    // This runs even when the file does not exist yet, matching by folder and name.
    const std::wstring keptFile = kept.match(&folder, name, file);
    if (!keptFile.empty()) {
        refuse(L"it is " + keptFile);
        return false;
    }
    return true;
}

bool PendingFile::write(const std::string& bytes) {
    if (fd_ < 0)
        return false;
    size_t done = 0;
    // A short write continues from `done`, and an interrupted one is retried.
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            fail(errno);
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

bool PendingFile::commit() {
    // Only the first commit of an open file can succeed.
    if (fd_ < 0 || committed_)
        return false;
    if (direct_) {
        committed_ = true;
        // errno is saved before fd_ is cleared, since a failed close is the last chance to learn
        // that the written data was lost.
        const bool closed = ::close(fd_) == 0;
        const int closeError = errno;
        fd_ = -1;
        if (!closed)
            fail(closeError);
        return closed;
    }
    // Syncing before the rename means the target never names data still unwritten. errno is kept
    // before close() can change it.
    const bool synced = ::fsync(fd_) == 0;
    const int syncError = errno;
    ::close(fd_);
    fd_ = -1;
    if (!synced) {
        fail(syncError);
        removeTemporary();
        return false;
    }
    // The rename replaces name_ within folder_ in one step, so readers see either the old file or
    // the complete new one.
    if (::renameat(folder_, temp_.c_str(), folder_, name_.c_str()) != 0) {
        fail(errno);
        removeTemporary();
        return false;
    }
    committed_ = true;
    // The rename itself reaches the disk with the folder.
    ::fsync(folder_);
    return true;
}

} // namespace tv
