#pragma once

// Small helpers over the POSIX calls that the file reader and writer share. Internal to src/text.

#include <QString>

#include <algorithm>
#include <cerrno>

#include <unistd.h>

namespace lw::posix {

// Reads go in chunks of this size, so that a stop request is heard and a lying size costs little.
inline constexpr qint64 ReadChunk = 8LL * 1024 * 1024;
// The most one write() call is given; the kernel takes at most about 2 GiB at a time anyway.
inline constexpr qint64 WriteChunk = 1LL << 30;

// Closes the descriptor it holds.
class Fd
{
public:
    explicit Fd(int fd)
        : m_fd(fd)
    {
    }
    ~Fd()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Fd(const Fd &) = delete;
    Fd &operator=(const Fd &) = delete;
    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }
    // Closes now and reports the result: a network file system may tell a failed write only here.
    bool close()
    {
        const int fd = m_fd;
        m_fd = -1;
        return ::close(fd) == 0 || errno == EINTR;
    }

private:
    int m_fd;
};

inline QString errnoText(const char *what, int error)
{
    return QString::fromLatin1(what) + QStringLiteral(": ") + qt_error_string(error);
}

template <typename Call> int retryOnInterrupt(Call call)
{
    int result;
    do {
        result = call();
    } while (result < 0 && errno == EINTR);
    return result;
}

// Writes all of data at offset (or at the file position when offset is negative); false with error set
// on the first failure. A write that takes nothing counts as a full disk.
inline bool writeAll(int fd, const char *data, qint64 size, qint64 offset, int &error)
{
    qint64 done = 0;
    while (done < size) {
        const size_t want = size_t(std::min(size - done, WriteChunk));
        const ssize_t put
            = offset < 0 ? ::write(fd, data + done, want) : ::pwrite(fd, data + done, want, offset + done);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0) {
            error = put < 0 ? errno : ENOSPC;
            return false;
        }
        done += put;
    }
    return true;
}

} // namespace lw::posix
