/*
 * Builds one row of check box and spin box for each language from the given choice; from then on
 * the widgets alone hold the state. Toggling a box runs enableChoices, which brings the spin boxes
 * and the OK button into step. The choice passed in is not changed, so the caller takes the result
 * from Choice.
 */
#include "panel/LanguageDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

LanguageDialog::LanguageDialog(QWidget *owner, const LanguageChoice &choice) : QDialog(owner)
{
    setWindowTitle(QStringLiteral("表示言語"));
    const std::array<QString, LanguageChoice::LanguageCount> captions{QStringLiteral("漢字"), QStringLiteral("かな"),
                                                                      QStringLiteral("English")};
    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("停留所名を次の言語で順に表示します。")), 0, 0, 1, 3);
    for (int i = 0; i < LanguageChoice::LanguageCount; ++i) {
        const LanguageChoice::Turn &t = choice.turns[size_t(i)];
        // References to the array slots: the assignments below fill the members that enableChoices
        // and Choice read.
        QCheckBox *&check = chkLanguage[size_t(i)];
        QSpinBox *&seconds = spnSeconds[size_t(i)];
        check = new QCheckBox(captions[size_t(i)]);
        check->setChecked(t.on);
        seconds = new QSpinBox;
        seconds->setRange(LanguageChoice::MinSeconds, LanguageChoice::MaxSeconds);
        seconds->setValue(t.seconds);
        seconds->setSuffix(QStringLiteral(" 秒"));
        grid->addWidget(check, i + 1, 0);
        grid->addWidget(new QLabel(QStringLiteral("表示時間：")), i + 1, 1);
        grid->addWidget(seconds, i + 1, 2);
        // Connected only after setChecked above: enableChoices goes through all rows and the
        // buttons, and during this loop the later rows and the buttons are still null.
        connect(check, &QCheckBox::toggled, this, &LanguageDialog::enableChoices);
    }
    grid->addWidget(new QLabel(QStringLiteral("長い名前は一度スクロールし終えると次の言語になります。")),
                    LanguageChoice::LanguageCount + 1, 0, 1, 3);

    buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // As the dialog's own layout it makes the widgets of the grid, created without a parent,
    // children of the dialog, which deletes them with itself.
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(buttons);
    // The boxes were set before they were connected, so the starting states have to be worked out
    // here.
    enableChoices();
}

// The period of a language that is off is returned too, so it is not lost while the language is
// switched off.
LanguageChoice LanguageDialog::Choice() const
{
    LanguageChoice c;
    for (int i = 0; i < LanguageChoice::LanguageCount; ++i)
        c.turns[size_t(i)] = {chkLanguage[size_t(i)]->isChecked(), spnSeconds[size_t(i)]->value()};
    return c;
}

void LanguageDialog::enableChoices()
{
    for (int i = 0; i < LanguageChoice::LanguageCount; ++i)
        spnSeconds[size_t(i)]->setEnabled(chkLanguage[size_t(i)]->isChecked());
    buttons->button(QDialogButtonBox::Ok)
        ->setEnabled(std::any_of(chkLanguage.begin(), chkLanguage.end(), [](const QCheckBox *c) { return c->isChecked(); }));
}
