#pragma once
// Restoring saved options into the store in their fixed order, page by
// page. A value the dialog's control cannot take (a check state other than
// 0 and 1, a position outside its list) stops the restore with run-time
// error 380; the values before it stay restored.
#include "settings/frmOption.h"

#include <functional>

struct OptionStore;

namespace OptionRestore {

// Copies saved into options; the lengths of the dialog's lists bound the
// positions. afterPanelPage runs once the panel page's values are in,
// afterDigitPage once the digit page's are.
void Restore(OptionStore &options, const OptionStore &saved, const frmOption::ListLengths &lengths,
             const std::function<void()> &afterPanelPage, const std::function<void()> &afterDigitPage);

}
