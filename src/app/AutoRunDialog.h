#pragma once
// "自動運転の設定": the fixed dwell at each stop and the factor that speeds
// up a route's running times, for the auto-run.
#include <QDialog>

class QDoubleSpinBox;

class AutoRunDialog : public QDialog
{
    Q_OBJECT
public:
    // seconds: the fixed dwell; factor: the speed factor.
    AutoRunDialog(QWidget *owner, double seconds, double factor);

    double Seconds() const;
    double Factor() const;

    QDoubleSpinBox *spnDwell = nullptr;
    QDoubleSpinBox *spnFactor = nullptr;
};
