#pragma once

// Small helpers over the POSIX calls that the file reader and writer share. Internal to src/text.

#include <QString>

#include <algorithm>
#include <cerrno>

#include <unistd.h>

namespace lw::posix {

// Reads go in chunks of this size, so that a stop request is heard and a lying size costs little.
inline constexpr qint64 ReadChunk = 8LL * 1024 * 1024;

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

} // namespace lw::posix
