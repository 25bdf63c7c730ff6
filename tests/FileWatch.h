#pragma once
// Watches one file — a device node, a folder, a regular file — for being
// opened or read (inotify), so a reader that must refuse a file unread is
// caught when it opens or reads it anyway.
#include <QFile>
#include <QString>

#include <sys/inotify.h>
#include <unistd.h>

class FileWatch
{
public:
    explicit FileWatch(const QString &path) : m_fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        m_watching = m_fd >= 0
                     && ::inotify_add_watch(m_fd, QFile::encodeName(path).constData(), IN_OPEN | IN_ACCESS | IN_DONT_FOLLOW)
                            >= 0;
    }
    ~FileWatch()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileWatch(const FileWatch &) = delete;
    FileWatch &operator=(const FileWatch &) = delete;

    bool watching() const { return m_watching; }
    // Whether anything opened, or read from, the file since the watch began.
    bool opened() { return events() & IN_OPEN; }
    bool read() { return events() & IN_ACCESS; }

private:
    uint32_t events()
    {
        alignas(inotify_event) char buffer[4096];
        ssize_t n;
        while ((n = ::read(m_fd, buffer, sizeof buffer)) > 0) {
            for (const char *at = buffer; at < buffer + n;) {
                const auto *event = reinterpret_cast<const inotify_event *>(at);
                // Events of a folder's entries name the entry; the folder's
                // own name none.
                if (event->len == 0)
                    m_events |= event->mask;
                at += sizeof(inotify_event) + event->len;
            }
        }
        return m_events;
    }

    int m_fd;
    bool m_watching = false;
    uint32_t m_events = 0;
};
