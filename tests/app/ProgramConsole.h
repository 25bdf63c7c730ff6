#pragma once
// The real program's console operated with the mouse: its controls are where
// the console built in the test has them.
#include "ProgramUnderX.h"

#include "app/frmCtl.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>

namespace ProgramConsole {

inline const QString Console = QStringLiteral("集中操作盤");

inline void click(ProgramUnderX &x, const frmCtl &c, const QWidget *w)
{
    x.click(x.window(Console), w->mapTo(&c, w->rect().center()));
}

// Whether the console's pixels in the area of the window grabbed are the
// expected ones (the grabbed picture carries a colour space of its own).
inline bool shows(const QImage &window, QRect area, const QImage &expected)
{
    if (!window.rect().contains(area))
        return false;
    for (int y = 0; y < area.height(); ++y)
        for (int x = 0; x < area.width(); ++x)
            if ((window.pixel(area.x() + x, area.y() + y) & 0xFFFFFF) != (expected.pixel(x, y) & 0xFFFFFF))
                return false;
    return true;
}

// How a control of the console built in the test looks.
inline QImage look(const frmCtl &c, const QWidget *w)
{
    return c.window()->grab(QRect(w->mapTo(&c, QPoint(0, 0)), w->size())).toImage().convertToFormat(QImage::Format_RGB32);
}

// Whether the program's route set is over, its lamp test too: its データ送り,
// off until then, looks as dataStepOn, the look on the console built in the
// test, whose route is set already (look()).
inline bool waitForRouteSet(ProgramUnderX &x, const frmCtl &c, const QImage &dataStepOn)
{
    const QWidget *key = c.Command2[1];
    const QRect area(key->mapTo(&c, QPoint(0, 0)), key->size());
    const auto keyOn = [&area, &dataStepOn](const QImage &console) { return shows(console, area, dataStepOn); };
    return keyOn(x.grabUntil(Console, keyOn, 30000));
}

// The program's state as `fernoa4 --send state` answers it, without the
// answer's framing; empty when it does not answer.
inline QJsonObject state(ProgramUnderX &x)
{
    QProcessEnvironment env = x.environment();
    env.remove(QStringLiteral("DISPLAY"));
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(x.folder.filePath(QStringLiteral("fernoa4")), {QStringLiteral("--send"), QStringLiteral("state")});
    if (!p.waitForFinished(40000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return {};
    QByteArray out = p.readAllStandardOutput().trimmed();
    if (out.startsWith("ok "))
        out.remove(0, 3);
    return QJsonDocument::fromJson(out).object();
}

// 系統, the route, 区間, the section and リセット on the keypad; true once
// the lamp test is over (waitForRouteSet).
inline bool setRoute(ProgramUnderX &x, const frmCtl &c, const QString &route, const QString &section)
{
    const QWidget *key = c.Command2[1];
    if (!key->isEnabled())
        return false;
    const QImage on = look(c, key);

    click(x, c, c.CommandButton1[10]);
    for (QChar d : route)
        click(x, c, c.CommandButton1[size_t(d.digitValue())]);
    click(x, c, c.CommandButton1[11]);
    for (QChar d : section)
        click(x, c, c.CommandButton1[size_t(d.digitValue())]);
    click(x, c, c.Command1[1]);
    return waitForRouteSet(x, c, on);
}

} // namespace ProgramConsole
