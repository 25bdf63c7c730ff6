#pragma once
// A push button whose caption wraps onto more lines when it does not fit
// the button's width, as the console's narrow buttons need.
#include <QPushButton>

class WrapButton : public QPushButton
{
    Q_OBJECT
public:
    using QPushButton::QPushButton;

protected:
    void paintEvent(QPaintEvent *) override;
};
