#pragma once
// A push button whose caption wraps onto as many lines as its width needs,
// centred, for the console's narrow buttons and the options dialog's page
// buttons.
#include <QPushButton>

class WrapButton : public QPushButton
{
    Q_OBJECT
public:
    explicit WrapButton(const QString &text, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *) override;
};
