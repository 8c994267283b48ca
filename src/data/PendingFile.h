#pragma once
// PendingFile: a file that appears under its name only once it is complete. It is written under
// a temporary name in the target's own folder (so the final rename cannot cross file systems)
// and renamed over the target by commit(). Until then an existing target stays as it was, and a
// pending file that is never committed is removed when the object goes away: a failure half-way
// never leaves a truncated backup, export or PDF behind.
//
// Paths are the system's bytes: a name that is not UTF-8 is written under exactly that name.
// The folder is opened once and everything happens inside it (openat, renameat), so the kernel
// follows links the way it does for any program. A target that is a symbolic link of the user's
// own replaces the file the link names (the link stays); a link to nothing, a link or file of
// another user in a shared sticky folder (/tmp) and any pipe, device or socket are refused,
// since writing there would reach a file or a reader the user never named. Only "-" writes to a
// stream: the standard output, directly (direct() is then true).

#include <string>
#include <sys/stat.h>
#include <sys/types.h>
#include <vector>

namespace tv {

// Files that no output may land on, such as a database and the files SQLite keeps beside it.
// Each is known by its folder and name and, when it exists, by its device and inode, so every
// spelling of it is recognised: relative or absolute, through "./" or a linked folder, a symbolic
// or a hard link, and a name in its folder that does not exist yet.
class KeptFiles {
public:
    // Adds the file at `path`; `what` says what it is in messages ("the database Tallyvane.db").
    void add(const std::string& path, const std::wstring& what);
    // What a target is when it is one of these files: in the folder `folder` (from fstat; null
    // for a stream) under `name`, and (when it exists) the file `file`. Empty when it is none.
    std::wstring match(const struct stat* folder, const std::string& name,
                       const struct stat* file) const;
    bool empty() const { return entries_.empty(); }

private:
    struct Entry {
        bool folderKnown = false;
        dev_t folderDevice = 0;
        ino_t folderInode = 0;
        std::string name;
        bool exists = false;
        dev_t device = 0;
        ino_t inode = 0;
        std::wstring what;
    };
    std::vector<Entry> entries_;
};

class PendingFile {
public:
    // Creates the temporary file beside `target` ("-": the standard output) with permission
    // bits `mode`, narrowed to those of the file it will replace (the umask does not apply).
    // A target that is one of `kept` is refused. On failure ok() is false and error() says why.
    PendingFile(const std::string& target, unsigned mode, const KeptFiles& kept = KeptFiles());
    ~PendingFile();
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    bool ok() const { return fd_ >= 0; }
    const std::wstring& error() const { return error_; }
    // The temporary file, for writers that open files by name (SQLite); empty when direct().
    const std::string& path() const { return tempPath_; }
    bool direct() const { return direct_; }

    // Appends bytes to the temporary file; false (and error()) when the write fails.
    bool write(const std::string& bytes);
    // Flushes the data to the disk and renames the file over the target. False, with error(),
    // when that fails; the temporary file is then gone and the target untouched.
    bool commit();

private:
    void fail(int errorNumber);
    void refuse(const std::wstring& why);
    bool resolveLink(std::string& folderPath, struct stat& file);
    bool acceptable(const struct stat& folder, const std::string& name, const struct stat* file,
                    const KeptFiles& kept);
    void removeTemporary();

    std::string target_;   // as given, for messages
    std::string name_;     // the name in folder_ that commit() replaces
    std::string temp_;     // the temporary file's name in folder_
    std::string tempPath_; // the same as a path
    int folder_ = -1;
    int fd_ = -1;
    bool committed_ = false;
    bool direct_ = false;
    std::wstring error_;
};

} // namespace tv
