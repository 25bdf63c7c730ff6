#pragma once
// The real program as a user runs it: the built fernoa4 copied into a
// temporary program folder (its settings file is written beside it), started
// as a child process on a private X server, and driven as a person would,
// with the mouse and the keyboard through xdotool.
#include "PrivateXServer.h"
#include "SmallDisk.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <functional>

class ProgramUnderX
{
public:
    QTemporaryDir folder;
    QProcess program;

    ~ProgramUnderX()
    {
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished();
        }
    }

    bool ready() const { return m_x.ready(); }
    // The settings file as this process reaches it.
    QString settingsFile() const { return here(QStringLiteral("fernoa4.in4")); }

    // Runs the program on a small disk mounted on its folder: the program
    // starts in the disk's namespaces, this process reaches its files
    // through the disk's path(). Before start().
    void useDisk(const SmallDisk &disk) { m_disk = &disk; }
    // A variable set in the program's environment besides; before start().
    void setEnvironmentValue(const QString &name, const QString &value) { m_extraEnvironment.insert(name, value); }
    // The browser remote's module of the build copied beside the program,
    // where it loads it from; before start().
    void copyWebRemoteModule() { m_webRemoteModule = true; }

    // Starts the program in its folder, where the given route files of the
    // build are copied, with the arguments, and waits for its console.
    bool start(const QStringList &routeFiles = {}, const QStringList &arguments = {})
    {
        const QString build = qEnvironmentVariable("FERNOA_BINARY_DIR");
        if (!QFile::copy(build + QStringLiteral("/fernoa4"), here(QStringLiteral("fernoa4"))))
            return false;
        const QString module = QStringLiteral("fernoa4-webremote.so");
        if (m_webRemoteModule && !QFile::copy(build + u'/' + module, here(module)))
            return false;
        for (const QString &f : routeFiles)
            if (!QFile::copy(build + u'/' + f, here(f)))
                return false;
        // Inside the disk's namespaces the disk is mounted on the folder.
        return launch(folder.filePath(QStringLiteral("fernoa4")), environment(), folder.path(), arguments);
    }

    // The environment the program runs in: this one's, on the private X
    // server, with a runtime folder of its own for its one-instance socket.
    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = m_x.environment();
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
        // No leak check at exit: it would lengthen the exit that tests time;
        // the tests inside one process check for leaks.
        env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
        env.insert(m_extraEnvironment);
        return env;
    }
    QString runtimeFolder() const { return m_runtime.path(); }

    // Starts the executable in a folder with an environment and waits for
    // its console.
    bool launch(const QString &exe, const QProcessEnvironment &env, const QString &workingFolder, const QStringList &arguments = {})
    {
        program.setProcessEnvironment(env);
        program.setWorkingDirectory(workingFolder);
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        if (m_disk)
            program.setChildProcessModifier([disk = m_disk] {
                if (!disk->enter())
                    ::_exit(127);
            });
        program.start(exe, arguments);
        // A loaded machine running many tests at once can take long to start one.
        return program.waitForStarted(10000) && !window(QStringLiteral("集中操作盤"), 30000).isEmpty();
    }

    // The id of the visible window whose name matches, waiting for it.
    QString window(const QString &name, int timeoutMs = 10000)
    {
        QElapsedTimer t;
        t.start();
        do {
            const QString id = xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                                        u'^' + name + u'$'})
                                   .section(u'\n', 0, 0);
            if (!id.isEmpty())
                return id;
            QTest::qSleep(50);
        } while (t.elapsed() < timeoutMs && program.state() == QProcess::Running);
        return {};
    }

    bool hasWindow(const QString &name) { return !window(name, 0).isEmpty(); }

    // The ids of the visible windows whose name matches, at once.
    QStringList windows(const QString &name)
    {
        return xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), u'^' + name + u'$'})
            .split(u'\n', Qt::SkipEmptyParts);
    }

    // A left click at a point of a window, in its own pixels.
    void click(const QString &windowId, QPoint at)
    {
        xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), windowId, QString::number(at.x()),
                 QString::number(at.y()), QStringLiteral("click"), QStringLiteral("1")});
    }

    // A right click at a point of a window, in its own pixels.
    void rightClick(const QString &windowId, QPoint at)
    {
        xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), windowId, QString::number(at.x()),
                 QString::number(at.y()), QStringLiteral("click"), QStringLiteral("3")});
    }

    // A key typed into the window that has the focus.
    void key(const QString &keysym) { xdotool({QStringLiteral("key"), keysym}); }

    // Text typed into the window that has the focus.
    void type(const QString &text) { xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("5"), text}); }

    // Answers the message box of that title with a key, once the box has
    // come and takes the keys (the pointer on it); true when it is gone then.
    bool answer(const QString &title, const QString &keysym)
    {
        const QString box = window(title);
        if (box.isEmpty())
            return false;
        click(box, QPoint(4, 4));
        key(keysym);
        for (int i = 0; i < 200 && hasWindow(title); ++i)
            QTest::qWait(50);
        return !hasWindow(title);
    }

    // Whether the X server and xdotool are installed (packages-test.txt).
    static bool toolsInstalled()
    {
        return !QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty()
               && !QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty();
    }

    // What a session's end or kill asks of the program.
    void requestClose() { ::kill(pid_t(program.processId()), SIGTERM); }

    // A window's pixels as the X server shows them.
    QImage grab(const QString &windowId)
    {
        QProcess import;
        import.setProcessEnvironment(xEnvironment());
        import.start(QStringLiteral("import"), {QStringLiteral("-window"), windowId, QStringLiteral("png:-")});
        import.waitForFinished(10000);
        return QImage::fromData(import.readAllStandardOutput(), "PNG").convertToFormat(QImage::Format_RGB32);
    }

    // The window of that name grabbed again until the picture passes the
    // check, the program ends or timeoutMs pass; the last picture.
    QImage grabUntil(const QString &name, const std::function<bool(const QImage &)> &passes, int timeoutMs = 20000)
    {
        QElapsedTimer t;
        t.start();
        QImage shown;
        do
            shown = grab(window(name));
        while (!passes(shown) && t.elapsed() < timeoutMs && program.state() == QProcess::Running);
        return shown;
    }

    // The window of that name once it shows something else than before and
    // has stopped changing (two grabs alike), or timeoutMs have passed.
    QImage settled(const QString &name, const QImage &before, int timeoutMs = 20000)
    {
        QImage last = before;
        return grabUntil(
            name,
            [&](const QImage &shown) {
                const bool done = shown != before && shown == last;
                last = shown;
                return done;
            },
            timeoutMs);
    }

    // A property of a window as the X server holds it: xprop's line, e.g.
    // "_NET_WM_STATE(ATOM) = _NET_WM_STATE_ABOVE".
    QString property(const QString &windowId, const QString &name)
    {
        // Read whole, up to a megabyte (an icon of 256 px takes a quarter).
        return tool(QStringLiteral("xprop"), {QStringLiteral("-len"), QStringLiteral("1048576"), QStringLiteral("-id"), windowId, name});
    }

    // Whether one window is above another in the X server's stacking order;
    // with no window manager both are children of the root, which xwininfo
    // lists top-most first.
    bool above(const QString &upperId, const QString &lowerId)
    {
        const QString children = tool(QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-children")});
        const auto at = [&children](const QString &id) {
            return children.indexOf(QStringLiteral("0x%1 ").arg(id.toULongLong(), 0, 16));
        };
        const qsizetype upper = at(upperId), lower = at(lowerId);
        return upper >= 0 && lower >= 0 && upper < lower;
    }

    // A window's place and size as the X server holds them.
    QRect place(const QString &windowId)
    {
        QRect r;
        for (const QString &line : xdotool({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), windowId}).split(u'\n')) {
            const QString name = line.section(u'=', 0, 0);
            const int value = line.section(u'=', 1).toInt();
            if (name == u"X")
                r.moveLeft(value);
            else if (name == u"Y")
                r.moveTop(value);
            else if (name == u"WIDTH")
                r.setWidth(value);
            else if (name == u"HEIGHT")
                r.setHeight(value);
        }
        return r;
    }

    // Moves a window as a window manager would.
    void moveWindow(const QString &windowId, QPoint to)
    {
        xdotool({QStringLiteral("windowmove"), windowId, QString::number(to.x()), QString::number(to.y())});
    }

    // Waits for the program to end; false when it runs on.
    bool waitForExit(int timeoutMs) { return program.waitForFinished(timeoutMs); }

private:
    PrivateXServer m_x;
    QTemporaryDir m_runtime;
    const SmallDisk *m_disk = nullptr;
    QProcessEnvironment m_extraEnvironment;
    bool m_webRemoteModule = false;

    QString here(const QString &name) const { return (m_disk ? m_disk->path() : folder.path()) + u'/' + name; }

    QProcessEnvironment xEnvironment() const { return m_x.environment(); }

    QString xdotool(const QStringList &args) { return tool(QStringLiteral("xdotool"), args); }

    QString tool(const QString &command, const QStringList &args)
    {
        QProcess p;
        p.setProcessEnvironment(xEnvironment());
        p.start(command, args);
        p.waitForFinished(10000);
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    }
};

// The pixels of a panel grabbed from the program that differ from the
// expected picture, inside the corners its window's outline cuts away (those
// are the X server's); -1 for a picture of another size.
inline int panelPixelsDiffering(const QImage &shown, const QImage &expected)
{
    if (shown.size() != expected.size())
        return -1;
    const QRect inside = shown.rect().adjusted(6, 6, -6, -6);
    int n = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            n += (shown.pixel(x, y) & 0xFFFFFF) != (expected.pixel(x, y) & 0xFFFFFF);
    return n;
}

