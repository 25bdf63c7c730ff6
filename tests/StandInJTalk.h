#pragma once
// A stand-in for the open_jtalk command, first on PATH while it lives. It
// hands every call on to the real command, except the first `failures`
// calls whose text holds `marker`: those fail the way asked.
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QString>

class StandInJTalk
{
public:
    enum Failure { Exits, Killed, NoOutput, NotWav, Floods };

    StandInJTalk(const QString &folder, const QString &marker, int failures, Failure how)
        : m_left(QDir(folder).filePath(QStringLiteral("left"))), m_path(qgetenv("PATH"))
    {
        const QString real = QStandardPaths::findExecutable(QStringLiteral("open_jtalk"));
        static const char *const fail[] = {"exit 1", "kill -KILL $$", "exit 0", "echo 'not a wave'; exit 0",
                                           "exec yes 'never ending output'"};
        const QString script = QStringLiteral("#!/bin/sh\n"
                                              "text=$(cat)\n"
                                              "case \"$text\" in\n"
                                              "*%1*)\n"
                                              "    n=$(cat '%2')\n"
                                              "    if [ \"$n\" -gt 0 ]; then\n"
                                              "        echo $((n - 1)) > '%2'\n"
                                              "        %3\n"
                                              "    fi;;\n"
                                              "esac\n"
                                              "printf '%s\\n' \"$text\" | exec '%4' \"$@\"\n")
                                   .arg(marker, m_left, QString::fromLatin1(fail[how]), real);
        QFile command(QDir(folder).filePath(QStringLiteral("open_jtalk")));
        QFile left(m_left);
        m_made = !real.isEmpty() && command.open(QIODevice::WriteOnly) && command.write(script.toUtf8()) > 0
                 && command.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)
                 && left.open(QIODevice::WriteOnly) && left.write(QByteArray::number(failures) + '\n') > 0;
        qputenv("PATH", QFile::encodeName(folder) + ':' + m_path);
    }
    ~StandInJTalk() { qputenv("PATH", m_path); }
    StandInJTalk(const StandInJTalk &) = delete;
    StandInJTalk &operator=(const StandInJTalk &) = delete;

    bool made() const { return m_made; }
    // The failures still to come.
    int left() const
    {
        QFile f(m_left);
        // -1 means the counter file could not be opened.
        return f.open(QIODevice::ReadOnly) ? f.readAll().trimmed().toInt() : -1;
    }

private:
    QString m_left;
    QByteArray m_path;
    bool m_made = false;
};
