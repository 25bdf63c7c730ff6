#pragma once
// The real program's console operated with the mouse: its controls are where
// the console built in the test has them.
#include "ProgramUnderX.h"

#include "app/frmCtl.h"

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

// 系統, the route, 区間, the section and リセット on the keypad; true once
// the lamp test is over: the program's データ送り, off until then, looks as
// on the console built in the test, whose route is set already.
inline bool setRoute(ProgramUnderX &x, const frmCtl &c, const QString &route, const QString &section)
{
    const QWidget *key = c.Command2[1];
    if (!key->isEnabled())
        return false;
    const QRect area(key->mapTo(&c, QPoint(0, 0)), key->size());
    const QImage on = c.window()->grab(area).toImage().convertToFormat(QImage::Format_RGB32);

    click(x, c, c.CommandButton1[10]);
    for (QChar d : route)
        click(x, c, c.CommandButton1[size_t(d.digitValue())]);
    click(x, c, c.CommandButton1[11]);
    for (QChar d : section)
        click(x, c, c.CommandButton1[size_t(d.digitValue())]);
    click(x, c, c.Command1[1]);
    const auto keyOn = [&area, &on](const QImage &console) { return shows(console, area, on); };
    return keyOn(x.grabUntil(Console, keyOn, 30000));
}

} // namespace ProgramConsole
