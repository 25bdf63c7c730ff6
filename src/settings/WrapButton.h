#pragma once
// A push button whose caption wraps onto as many lines as its width needs,
// centred, as the page buttons of the options dialog show their long names.
#include <QPushButton>

class WrapButton : public QPushButton
{
    Q_OBJECT
public:
    explicit WrapButton(const QString &text, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *) override;
};
