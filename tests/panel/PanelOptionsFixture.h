#pragma once
// A panel, the options dialog, the model and the options applied to the
// panel, as the simulator puts them together, with the console's backlight
// buttons stood in for by a number the test sets and a list of the
// backlight handlings run.
#include "FakeDialogs.h"

#include "panel/Form1.h"
#include "panel/PanelOptions.h"
#include "panel/mdlModel.h"
#include "settings/OptionStore.h"
#include "settings/frmOption.h"

#include <QList>

struct PanelOptionsFixture
{
    OptionStore options;
    FakeDialogs dialogs;
    Form1 panel;
    frmOption dialog{options, dialogs};
    mdlModel model{panel, dialogs, options, dialog};
    int backlight = 0;
    QList<int> backlightRuns;
    PanelOptions apply{panel, model, options, [this] { return backlight; },
                       [this](int index) { backlightRuns.append(index); }};
    PanelOptionsFixture() { dialog.SetApplyOptions([this] { apply.SetProp(); }); }

    QString text(int k) const { return panel.lblSeiriNum[size_t(k)]->text(); }
    QString family(int k) const { return panel.lblSeiriNum[size_t(k)]->font().family(); }
};
