#pragma once
// Route entry on the console as a user makes it, through its real widgets,
// and fare data files put where the console reads them.
#include "app/frmCtl.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

namespace ConsoleInput {

inline void click(QAbstractButton *b) { QTest::mouseClick(b, Qt::LeftButton); }

// A click queued as the window system delivers a user's: it waits while the
// program holds input back (a pause, a waited sound).
inline void queueClick(QAbstractButton *b)
{
    QWidget *top = b->window();
    const QPointF at = b->mapTo(top, b->rect().center());
    const QPointF global = top->mapToGlobal(at);
    QWindowSystemInterface::handleMouseEvent<QWindowSystemInterface::AsynchronousDelivery>(
        top->windowHandle(), at, global, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress);
    QWindowSystemInterface::handleMouseEvent<QWindowSystemInterface::AsynchronousDelivery>(
        top->windowHandle(), at, global, Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease);
}

// Route and section typed on the keypad.
inline void keypadEntry(frmCtl &console, const QString &route, const QString &section)
{
    click(console.CommandButton1[10]);
    for (QChar c : route)
        click(console.CommandButton1[size_t(c.digitValue())]);
    click(console.CommandButton1[11]);
    for (QChar c : section)
        click(console.CommandButton1[size_t(c.digitValue())]);
}

// Typed on the keypad, then its "リセット".
inline void setRoute(frmCtl &console, const QString &route, const QString &section)
{
    keypadEntry(console, route, section);
    click(console.Command1[1]);
}

// Digits chosen in the lists, then the lists' "リセット".
inline void setRouteFromLists(frmCtl &console, const QString &route, const QString &section)
{
    for (int i = 0; i < 5; ++i)
        console.List2[size_t(i)]->setCurrentRow(route[i].digitValue());
    for (int i = 0; i < 3; ++i)
        console.List3[size_t(i)]->setCurrentRow(section[i].digitValue());
    click(console.Command1[0]);
}

inline void writeRoute(const QString &folder, const QString &route, const QByteArray &bytes)
{
    QFile f(QDir(folder).filePath(route + QStringLiteral(".hy3")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}

} // namespace ConsoleInput
