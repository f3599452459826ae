#pragma once

#include "core/Result.h"

#include <QByteArray>
#include <QString>

namespace velcrest::files {

// Why a disk step failed. A full disk has a message of its own.
enum class Failure { None, NoSpace, Denied, IoError };
using Step = Result<Failure>;

// Whether a step waits for the disk. A file that is drawn again whenever it is
// needed (the item pictures, rewritten at each keystroke) is only kept whole
// against a killed program: the rename alone does that, and a sync per file
// would cost more than the drawing.
enum class Sync { ToDisk, Cached };

// The disk steps every save is made of. Each is one call, so that a test can
// fail any one of them, in-process and in the Windows build alike; under
// strace each is a handful of system calls that can be failed one by one.
class FileOps {
public:
    virtual ~FileOps() = default;
    // Creates or empties `path`, writes `bytes` and (ToDisk) has them reach the
    // disk before returning. A failed write leaves no file behind.
    virtual Step write(const QString& path, const QByteArray& bytes, Sync sync) = 0;
    // Renames `from` over `to` in one step, then (ToDisk) makes the rename durable.
    virtual Step replace(const QString& from, const QString& to, Sync sync) = 0;
    // A missing file is not an error. ToDisk makes the removal durable.
    virtual Step remove(const QString& path, Sync sync) = 0;
    // Renames the folder `from` to `to`, which must not exist, and makes the
    // rename durable.
    virtual Step moveFolder(const QString& from, const QString& to) = 0;
};

// The operations of the running system.
FileOps& systemFileOps();
// What the saves go through: the system's, or a test's while a ScopedFileOps
// holds it. Process-wide because every settings file is written through it,
// from objects that are made wherever a setting is needed.
FileOps& fileOps();

class ScopedFileOps {
public:
    explicit ScopedFileOps(FileOps& ops);
    ~ScopedFileOps();
    ScopedFileOps(const ScopedFileOps&) = delete;
    ScopedFileOps& operator=(const ScopedFileOps&) = delete;

private:
    FileOps* m_previous;
};

// Fails one step, counted from 1 over every call, with a given failure; the
// steps before it go to `inner`, the ones after it too (a disk that filled up
// may have room again once a file is removed).
class FailingFileOps : public FileOps {
public:
    FailingFileOps(FileOps& inner, int failAt, Failure failure) : m_inner(inner), m_failAt(failAt), m_failure(failure)
    {}
    Step write(const QString& path, const QByteArray& bytes, Sync sync) override;
    Step replace(const QString& from, const QString& to, Sync sync) override;
    Step remove(const QString& path, Sync sync) override;
    Step moveFolder(const QString& from, const QString& to) override;
    int steps() const { return m_steps; }

private:
    bool failsNow();
    FileOps& m_inner;
    int m_failAt;
    Failure m_failure;
    int m_steps = 0;
};

} // namespace velcrest::files
