#include "data/PendingFile.h"

#include "base/Text.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace tv {

namespace {

std::string folderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

std::string baseNameOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

PendingFile::PendingFile(const std::string& target, unsigned mode) : target_(target) {
    if (target.empty() || target.back() == '/') {
        error_ = L"no file name given";
        return;
    }
    struct stat st {};
    if (::stat(target.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) {
            fail(target, EISDIR);
            return;
        }
        if (!S_ISREG(st.st_mode) || target.rfind("/dev/", 0) == 0) {
            // A terminal, a pipe, a standard stream (/dev/stdout in a script, which may also be
            // a file the shell opened): nothing to rename over, so the bytes go straight to it,
            // after what is there (a shell's ">>").
            fd_ = ::open(target.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC | O_NOCTTY);
            if (fd_ < 0)
                fail(target, errno);
            direct_ = true;
            return;
        }
    }
    // Through a symbolic link the file it names is replaced and the link stays (also when that
    // file does not exist yet).
    std::error_code ec;
    if (std::filesystem::is_symlink(target, ec)) {
        std::filesystem::path named = std::filesystem::read_symlink(target, ec);
        if (!ec && named.is_relative())
            named = std::filesystem::path(target).parent_path() / named;
        if (!ec) {
            const auto resolved = std::filesystem::weakly_canonical(named, ec);
            if (!ec)
                target_ = resolved.string();
        }
    }
    std::string pattern = folderOf(target_) + "/." + baseNameOf(target_) + ".XXXXXX";
    fd_ = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd_ < 0) {
        fail(target, errno);
        return;
    }
    temp_ = pattern;
    ::fchmod(fd_, static_cast<mode_t>(mode));
}

PendingFile::~PendingFile() {
    if (fd_ >= 0)
        ::close(fd_);
    if (!committed_ && !temp_.empty())
        ::unlink(temp_.c_str());
}

void PendingFile::fail(const std::string& what, int errorNumber) {
    error_ = L"cannot write " + fromUtf8(what) + L": " + fromUtf8(std::strerror(errorNumber));
}

bool PendingFile::write(const std::string& bytes) {
    if (fd_ < 0)
        return false;
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            fail(target_, errno);
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

bool PendingFile::commit() {
    if (fd_ < 0 || committed_)
        return false;
    if (direct_) {
        committed_ = true;
        const bool closed = ::close(fd_) == 0;
        const int closeError = errno;
        fd_ = -1;
        if (!closed)
            fail(target_, closeError);
        return closed;
    }
    const bool synced = ::fsync(fd_) == 0;
    const int syncError = errno;
    ::close(fd_);
    fd_ = -1;
    if (!synced) {
        fail(target_, syncError);
        ::unlink(temp_.c_str());
        temp_.clear();
        return false;
    }
    if (::rename(temp_.c_str(), target_.c_str()) != 0) {
        fail(target_, errno);
        ::unlink(temp_.c_str());
        temp_.clear();
        return false;
    }
    committed_ = true;
    // The rename itself reaches the disk with the folder.
    const int folder = ::open(folderOf(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return true;
}

unsigned PendingFile::defaultMode() {
    // The umask can only be read by setting it; put it straight back.
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return 0666u & ~static_cast<unsigned>(mask);
}

} // namespace tv
