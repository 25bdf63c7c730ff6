#pragma once
// A small disk of its own, to fill up on purpose: a tmpfs of the given size
// on a folder, for as long as this lives. A helper process mounts it in a
// user and mount namespace of its own, so no right to mount is needed (root
// or not, the same way). This process reaches the disk at path(), through
// the helper's root; a child process that enter()s the helper's namespaces
// finds it on the folder itself. mounted() is false when the kernel refuses
// such a namespace; whyNot() says which step failed.
#include <QByteArray>
#include <QFile>
#include <QString>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

class SmallDisk
{
public:
    explicit SmallDisk(const QString &folder, qint64 bytes = 16 * 1024) : m_folder(QFile::encodeName(folder))
    {
        // Everything the helper needs is made before the fork: it only makes
        // system calls.
        const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0755";
        const QByteArray uidMap = QByteArray::number(::getuid()) + ' ' + QByteArray::number(::getuid()) + " 1";
        const QByteArray gidMap = QByteArray::number(::getgid()) + ' ' + QByteArray::number(::getgid()) + " 1";
        int report[2], hold[2];
        if (::pipe2(report, O_CLOEXEC) != 0 || ::pipe2(hold, O_CLOEXEC) != 0) {
            m_failure = {"pipe", errno};
            return;
        }
        m_helper = ::fork();
        if (m_helper == 0) {
            ::close(report[0]);
            ::close(hold[1]);
            const Failure f = mountAlone(options.constData(), uidMap.constData(), gidMap.constData());
            while (::write(report[1], &f, sizeof f) < 0 && errno == EINTR) {
            }
            // Keeps the namespaces until the owner closes its end or ends.
            char end;
            while (::read(hold[0], &end, 1) < 0 && errno == EINTR) {
            }
            ::_exit(0);
        }
        ::close(report[1]);
        ::close(hold[0]);
        m_hold = hold[1];
        if (m_helper < 0 || ::read(report[0], &m_failure, sizeof m_failure) != sizeof m_failure)
            m_failure = {"helper", errno};
        ::close(report[0]);
        if (m_failure.step[0] == '\0') {
            const QByteArray proc = "/proc/" + QByteArray::number(m_helper);
            m_path = QFile::decodeName(proc + "/root" + m_folder);
            m_userNamespace = proc + "/ns/user";
            m_mountNamespace = proc + "/ns/mnt";
        }
    }
    ~SmallDisk()
    {
        ::close(m_hold);
        if (m_helper > 0)
            ::waitpid(m_helper, nullptr, 0);
    }
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;

    bool mounted() const { return !m_path.isEmpty(); }
    QByteArray whyNot() const { return QByteArray(m_failure.step) + ": " + std::strerror(m_failure.error); }
    // The disk as this process reaches it.
    QString path() const { return m_path; }

    // For a child process about to run its program: joins the helper's
    // namespaces and goes to the folder, now the disk. System calls only.
    bool enter() const
    {
        const int user = ::open(m_userNamespace.constData(), O_RDONLY | O_CLOEXEC);
        const int mounts = ::open(m_mountNamespace.constData(), O_RDONLY | O_CLOEXEC);
        return user >= 0 && mounts >= 0 && ::setns(user, CLONE_NEWUSER) == 0 && ::setns(mounts, CLONE_NEWNS) == 0
               && ::chdir(m_folder.constData()) == 0;
    }

    // Takes every block that is left with a file of its own, "filler".
    void fill()
    {
        const int fd = ::open(QFile::encodeName(m_path + QStringLiteral("/filler")).constData(),
                              O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        const char block[512] = {};
        while (fd >= 0 && ::write(fd, block, sizeof block) > 0) {
        }
        while (fd >= 0 && ::write(fd, block, 1) > 0) {
        }
        if (fd >= 0)
            ::close(fd);
    }

private:
    struct Failure
    {
        char step[16];
        int error;
    };

    QByteArray m_folder;
    QString m_path;
    QByteArray m_userNamespace, m_mountNamespace;
    pid_t m_helper = -1;
    int m_hold = -1;
    Failure m_failure{"", 0};

    static bool writeTo(const char *file, const char *text)
    {
        const int fd = ::open(file, O_WRONLY | O_CLOEXEC);
        const bool written = fd >= 0 && ::write(fd, text, std::strlen(text)) == ssize_t(std::strlen(text));
        if (fd >= 0)
            ::close(fd);
        return written;
    }

    // In the helper: its own user namespace with this user's ids mapped to
    // themselves, its own mount namespace, and the tmpfs on the folder.
    Failure mountAlone(const char *options, const char *uidMap, const char *gidMap) const
    {
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
            return {"unshare", errno};
        if (!writeTo("/proc/self/setgroups", "deny") || !writeTo("/proc/self/uid_map", uidMap)
            || !writeTo("/proc/self/gid_map", gidMap))
            return {"id map", errno};
        if (::mount("tmpfs", m_folder.constData(), "tmpfs", MS_NOSUID | MS_NODEV, options) != 0)
            return {"mount", errno};
        return {"", 0};
    }
};
