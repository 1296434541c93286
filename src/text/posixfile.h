#pragma once

// Small helpers over the POSIX calls that the file reader and writer share. Internal to src/text.

#include "texttext.h"

#include <QByteArray>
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

// "what: the system's reason". what is an English text marked with QT_TRANSLATE_NOOP("lw::TextText", ...) and
// translated here: a literal at the call, so that nothing runs between the failed call and reading errno.
inline QString errnoText(const char *what, int error)
{
    return TextText::tr(what) + QStringLiteral(": ") + qt_error_string(error);
}

// Writes all of data at offset (or at the file position when offset is negative); false with error set on
// the first failure. A write that takes nothing counts as a full disk. The tests' write fault applies here.
bool writeAll(int fd, const char *data, qint64 size, qint64 offset, int &error);
// A new, hidden, unique name beside path (a temporary file's), never ending in the file's own extension.
QByteArray temporaryName(const QByteArray &path);
// Gives an unnamed temporary file (fd) a hidden name beside name, relative to the folder dir (AT_FDCWD: name
// is a path), through /proc or, for root, the descriptor itself; false with error set when it cannot.
bool nameTemporaryIn(int dir, int fd, const QByteArray &name, QByteArray &tempName, int &error);

template <typename Call> int retryOnInterrupt(Call call)
{
    int result;
    do {
        result = call();
    } while (result < 0 && errno == EINTR);
    return result;
}

} // namespace lw::posix
