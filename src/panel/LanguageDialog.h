#pragma once
// 表示言語: which languages the stop-name line shows in turn (漢字, かな,
// English), each with its period in seconds. OK needs one language at least.
#include "panel/LanguageChoice.h"

#include <QDialog>
#include <array>

class QCheckBox;
class QDialogButtonBox;
class QSpinBox;

class LanguageDialog : public QDialog
{
    Q_OBJECT
public:
    LanguageDialog(QWidget *owner, const LanguageChoice &choice);

    // The choice the dialog shows.
    LanguageChoice Choice() const;

    std::array<QCheckBox *, LanguageChoice::LanguageCount> chkLanguage{};
    std::array<QSpinBox *, LanguageChoice::LanguageCount> spnSeconds{};
    QDialogButtonBox *buttons = nullptr;

private:
    void enableChoices();
};
