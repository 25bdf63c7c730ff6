/*
 * Shows two spin boxes, limited to the bounds AutoRun itself enforces, above a note and the OK and
 * Cancel buttons. Nothing is stored or applied here. The values leave only through Seconds and
 * Factor, so cancelling has nothing to undo.
 */
#include "app/AutoRunDialog.h"

#include "app/AutoRun.h"

#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

AutoRunDialog::AutoRunDialog(QWidget *owner, double seconds, double factor) : QDialog(owner)
{
    setWindowTitle(QStringLiteral("自動運転の設定"));
    spnDwell = new QDoubleSpinBox;
    spnDwell->setRange(AutoRun::ShortestDwell / 1000.0, AutoRun::LongestDwell / 1000.0);
    spnDwell->setDecimals(1);
    spnDwell->setSingleStep(0.5);
    spnDwell->setSuffix(QStringLiteral(" 秒"));
    // Set after the range and decimals, since Qt fits the value to both: 120 would be cut to the
    // default maximum of 99.99, and 2.34 shows as 2.3.
    spnDwell->setValue(seconds);
    spnFactor = new QDoubleSpinBox;
    spnFactor->setRange(AutoRun::LeastFactor, AutoRun::MostFactor);
    spnFactor->setDecimals(1);
    spnFactor->setSuffix(QStringLiteral(" 倍"));
    spnFactor->setValue(factor);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("停留所ごとの待ち時間："), spnDwell);
    form->addRow(QStringLiteral("走行時間の速さ："), spnFactor);
    auto *note = new QLabel(QStringLiteral("取り込んだ路線に走行時間 (*****times.csv) があるときは、"
                                           "停留所の間をその時間を速さで割った時間 (1秒以上) で進みます。"));
    note->setWordWrap(true);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Giving the dialog this layout makes it the parent of the widgets created above, which then
    // owns them.
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(note);
    layout->addWidget(buttons);
}

double AutoRunDialog::Seconds() const
{
    // In seconds, while AutoRun::SetDwell takes milliseconds.
    return spnDwell->value();
}

double AutoRunDialog::Factor() const
{
    return spnFactor->value();
}
