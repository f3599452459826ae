/*
 * Carries out the four disk steps, once for Windows and once for POSIX, and turns a system error
 * into a Step whose Failure sets a full disk and a refused access apart from the rest. Callers
 * reach the steps through fileOps(), which follows g_current: null means the system's operations,
 * anything else is what a ScopedFileOps put there. FailingFileOps wraps another FileOps and counts
 * calls so that a chosen one fails. write() empties its target at once, so keeping an old file
 * whole takes a write to another name followed by replace().
 */
#include "core/files/FileOps.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace velcrest::files {

namespace {

#ifdef Q_OS_WIN

// Reads the thread's last error, so it has to run before any other system call that may overwrite
// it, cleanup included.
Step failed(const QString& path)
{
    const DWORD code = GetLastError();
    const Failure f = (code == ERROR_DISK_FULL || code == ERROR_HANDLE_DISK_FULL) ? Failure::NoSpace
                      : (code == ERROR_ACCESS_DENIED || code == ERROR_SHARING_VIOLATION || code == ERROR_WRITE_PROTECT)
                          ? Failure::Denied
                          : Failure::IoError;
    return Step::failure(f, QStringLiteral("%1: error %2").arg(QDir::toNativeSeparators(path)).arg(code));
}

std::wstring native(const QString& path)
{
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()).toStdWString();
}

class SystemFileOps : public FileOps {
public:
    Step write(const QString& path, const QByteArray& bytes, Sync sync) override
    {
        const std::wstring name = native(path);
        // Share mode 0 keeps others from opening the file until the handle is closed;
        // CREATE_ALWAYS drops existing contents at once.
        HANDLE h = CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE)
            return failed(path);
        qsizetype done = 0;
        while (done < bytes.size()) {
            DWORD wrote = 0;
            // WriteFile counts in a DWORD while the array size may be wider, so the bytes go in
            // pieces of at most 1 MiB: 2,500,000 bytes go as 1,048,576, 1,048,576 and 402,848.
            const DWORD chunk = DWORD(qMin<qsizetype>(bytes.size() - done, 1 << 20));
            // A call that succeeds but writes nothing would loop forever, so it counts as a
            // failure.
            if (!WriteFile(h, bytes.constData() + done, chunk, &wrote, nullptr) || wrote == 0) {
                // The error is taken first because the two cleanup calls may change it; the handle
                // goes before the file, which was opened without sharing and could not be deleted
                // while open.
                const Step why = failed(path);
                CloseHandle(h);
                DeleteFileW(name.c_str());
                return why;
            }
            done += wrote;
        }
        if (sync == Sync::ToDisk && !FlushFileBuffers(h)) {
            const Step why = failed(path);
            CloseHandle(h);
            DeleteFileW(name.c_str());
            return why;
        }
        if (!CloseHandle(h)) {
            const Step why = failed(path);
            DeleteFileW(name.c_str());
            return why;
        }
        return Step::success();
    }

    Step replace(const QString& from, const QString& to, Sync sync) override
    {
        // Without MOVEFILE_COPY_ALLOWED a move to another volume fails instead of becoming a copy,
        // which would not be one step.
        const DWORD flags = MOVEFILE_REPLACE_EXISTING | (sync == Sync::ToDisk ? MOVEFILE_WRITE_THROUGH : 0);
        if (!MoveFileExW(native(from).c_str(), native(to).c_str(), flags))
            return failed(to);
        return Step::success();
    }

    Step moveFolder(const QString& from, const QString& to) override
    {
        // Windows renames a folder only when nothing of that name exists.
        if (!MoveFileExW(native(from).c_str(), native(to).c_str(), MOVEFILE_WRITE_THROUGH))
            return failed(to);
        return Step::success();
    }

    Step remove(const QString& path, Sync) override
    {
        if (!DeleteFileW(native(path).c_str())) {
            const DWORD code = GetLastError();
            if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND)
                return Step::success();
            // failed() asks GetLastError again, so the code read above is put back first.
            SetLastError(code);
            return failed(path);
        }
        return Step::success();
    }
};

#else

// Takes the code as an argument because cleanup done before the call may overwrite errno.
Step failed(const QString& path, int code)
{
    const Failure f = (code == ENOSPC || code == EDQUOT)                   ? Failure::NoSpace
                      : (code == EACCES || code == EPERM || code == EROFS) ? Failure::Denied
                                                                           : Failure::IoError;
    return Step::failure(f, QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(std::strerror(code))));
}

// A rename or removal is only durable once its folder is synced.
int syncFolderOf(const QString& path)
{
    // The name lives in the parent folder: for /a/b.ini it is /a that gets synced.
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    const int r = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    return r;
}

class SystemFileOps : public FileOps {
public:
    Step write(const QString& path, const QByteArray& bytes, Sync sync) override
    {
        const QByteArray name = QFile::encodeName(path);
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (fd < 0)
            return failed(path, errno);
        const auto fail = [&](int code) {
            ::close(fd);
            ::unlink(name.constData());
            return failed(path, code);
        };
        qsizetype done = 0;
        while (done < bytes.size()) {
            // write() may take fewer bytes than offered; the loop goes on from `done`, and an
            // interrupted call is repeated with nothing counted.
            const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return fail(n < 0 ? errno : ENOSPC);
            done += n;
        }
        // fdatasync covers the contents and the size, not the new name in its folder; replace()
        // syncs that when asked for ToDisk.
        if (sync == Sync::ToDisk && ::fdatasync(fd) != 0)
            return fail(errno);
        // close() can still report a late write error. fail() is not used here because it would
        // close the descriptor a second time.
        if (::close(fd) != 0) {
            const int code = errno;
            ::unlink(name.constData());
            return failed(path, code);
        }
        return Step::success();
    }

    Step replace(const QString& from, const QString& to, Sync sync) override
    {
        if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
            return failed(to, errno);
        if (sync == Sync::Cached)
            return Step::success();
        // The rename has already happened here, so a failure from this sync does not mean the old
        // file is still in place.
        if (const int code = syncFolderOf(to))
            return failed(to, code);
        return Step::success();
    }

    Step moveFolder(const QString& from, const QString& to) override
    {
        // rename() would replace an empty folder; the caller means a new name.
        if (QFileInfo::exists(to))
            return failed(to, EEXIST);
        return replace(from, to, Sync::ToDisk);
    }

    Step remove(const QString& path, Sync sync) override
    {
        if (::unlink(QFile::encodeName(path).constData()) != 0)
            return errno == ENOENT ? Step::success() : failed(path, errno);
        if (sync == Sync::Cached)
            return Step::success();
        if (const int code = syncFolderOf(path))
            return failed(path, code);
        return Step::success();
    }
};

#endif

// Null stands for the system's operations. It is not owned and has no lock, so it should change
// only while no other thread is saving.
FileOps* g_current = nullptr;

} // namespace

FileOps& systemFileOps()
{
    static SystemFileOps ops;
    return ops;
}

FileOps& fileOps()
{
    return g_current ? *g_current : systemFileOps();
}

// m_previous is taken before the body overwrites g_current, so scopes can nest; they must end in
// reverse order, and `ops` must outlive its scope.
ScopedFileOps::ScopedFileOps(FileOps& ops) : m_previous(g_current)
{
    g_current = &ops;
}

ScopedFileOps::~ScopedFileOps()
{
    g_current = m_previous;
}

// Counts the call whether it fails or not. With m_failAt 3, calls 1 and 2 pass, 3 fails and 4
// passes again; with 0 none fails and steps() simply tells how many there were.
bool FailingFileOps::failsNow()
{
    return ++m_steps == m_failAt;
}

// An injected failure returns before m_inner is called, so the disk is left as it was, without
// even a partial file.
Step FailingFileOps::write(const QString& path, const QByteArray& bytes, Sync sync)
{
    if (failsNow())
        return Step::failure(m_failure, QStringLiteral("%1: injected failure").arg(path));
    return m_inner.write(path, bytes, sync);
}

Step FailingFileOps::replace(const QString& from, const QString& to, Sync sync)
{
    if (failsNow())
        return Step::failure(m_failure, QStringLiteral("%1: injected failure").arg(to));
    return m_inner.replace(from, to, sync);
}

Step FailingFileOps::remove(const QString& path, Sync sync)
{
    if (failsNow())
        return Step::failure(m_failure, QStringLiteral("%1: injected failure").arg(path));
    return m_inner.remove(path, sync);
}

Step FailingFileOps::moveFolder(const QString& from, const QString& to)
{
    if (failsNow())
        return Step::failure(m_failure, QStringLiteral("%1: injected failure").arg(to));
    return m_inner.moveFolder(from, to);
}

} // namespace velcrest::files
