// Shows the options dialog page by page and saves a screenshot of each:
// show_frmOption OUTDIR [PLUGIN.4SP] (run it under a display, e.g. Xvfb);
// with a plug-in, the preview page is shot once more with it described.
#include "platform/Dialogs.h"
#include "preview/TicketPlugins.h"
#include "settings/OptionStore.h"
#include "settings/frmOption.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>

namespace {

// Runs the event loop instead of sleeping, so that painting and popups go on while it waits. Each
// pass handles events for at most about 20 ms before the time is checked again.
void settle(int ms = 300)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

}

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    OptionStore options;
    Dialogs dialogs;
    // Declared after the store and the dialogs it is given, so it is destroyed before them.
    frmOption dialog(options, dialogs);
    dialog.move(10, 10);
    dialog.show();

    // Grabs from the screen, not from the widget, because an open combo list is a window of its
    // own. An extra area widens the frame's rectangle; the default QRect() is invalid and leaves
    // it as it is.
    auto shot = [&](const QString &name, QRect extra = QRect()) {
        settle();
        QRect area = dialog.frameGeometry();
        if (extra.isValid())
            area = area.united(extra);
        dialog.screen()->grabWindow(0, area.x(), area.y(), area.width(), area.height())
            .save(out + QStringLiteral("/options-") + name + QStringLiteral(".png"));
    };
    auto page = [&](int i) {
        dialog.Option1[size_t(i)]->click();
    };

    page(0);
    shot(QStringLiteral("0"));
    page(1);
    shot(QStringLiteral("1"));
    dialog.Option3[1]->click();
    shot(QStringLiteral("1-each"));
    dialog.Combo2->showPopup();
    settle();
    shot(QStringLiteral("1-schemes"), QRect(0, 0, 800, 700));
    // Closed before the page changes, or the list could cover the later shots.
    dialog.Combo2->hidePopup();
    page(2);
    // Clicks toggle, and the dialog is the same one throughout, so what is switched here stays so
    // in the shots that follow.
    dialog.Check3[0]->click();
    dialog.Check3[3]->click();
    shot(QStringLiteral("2"));
    page(3);
    shot(QStringLiteral("3"));
    dialog.Combo3->showPopup();
    settle();
    shot(QStringLiteral("3-fonts"), QRect(0, 0, 800, 700));
    dialog.Combo3->hidePopup();
    page(4);
    shot(QStringLiteral("4-step"));
    dialog.Option5[0]->click();
    shot(QStringLiteral("4-broadcast"));
    page(5);
    shot(QStringLiteral("5"));
    dialog.chkUseSeiriPrev->click();
    shot(QStringLiteral("5-on"));
    if (argc > 2) {
        TicketPlugins plugins;
        dialog.SetPlugins(&plugins);
        QString plugin = QString::fromLocal8Bit(argv[2]);
        // A result of 0 ends the run with exit code 1; the shots before it are already taken.
        if (dialog.SetPlgin(plugin) == 0)
            return 1;
        dialog.txtSeiriPlgDir->setText(plugin);
        shot(QStringLiteral("5-plugin"));
    }
    return 0;
}
