#pragma once
// PendingFile: a file that appears under its name only once it is complete. It is written under
// a temporary name in the target's own folder (so the final rename cannot cross file systems)
// and renamed over the target by commit(). Until then an existing target stays as it was, and a
// pending file that is never committed is removed when the object goes away: a failure half-way
// never leaves a truncated backup, export or PDF behind. A target reached through a symbolic
// link is the file the link names (the link stays). A target that is not a regular file, or
// lies under /dev (a terminal, a pipe, /dev/stdout), cannot be replaced: it is written directly,
// appending (direct() is then true).

#include <string>

namespace tv {

class PendingFile {
public:
    // Creates the temporary file beside `target` (UTF-8 path) with permission bits `mode`
    // exactly (the umask does not apply). On failure ok() is false and error() says why.
    PendingFile(const std::string& target, unsigned mode);
    ~PendingFile();
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    bool ok() const { return fd_ >= 0; }
    const std::wstring& error() const { return error_; }
    // The temporary file, for writers that open files by name (SQLite); empty when direct().
    const std::string& path() const { return temp_; }
    bool direct() const { return direct_; }

    // Appends bytes to the temporary file; false (and error()) when the write fails.
    bool write(const std::string& bytes);
    // Flushes the data to the disk and renames the file over the target. False, with error(),
    // when that fails; the temporary file is then gone and the target untouched.
    bool commit();

    // The permission bits a newly created ordinary file gets under the process's umask.
    static unsigned defaultMode();

private:
    void fail(const std::string& what, int errorNumber);

    std::string target_;
    std::string temp_;
    int fd_ = -1;
    bool committed_ = false;
    bool direct_ = false;
    std::wstring error_;
};

} // namespace tv
