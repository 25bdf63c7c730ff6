#pragma once
// An option button whose caption wraps under itself beside the indicator,
// for captions longer than a line. The whole area takes the click.
#include <QRadioButton>

class WrapRadioButton : public QRadioButton
{
    Q_OBJECT
public:
    explicit WrapRadioButton(const QString &text, QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *) override;
    bool hitButton(const QPoint &pos) const override;

private:
    int textLeft() const;
    QRect textRect(int width) const;
};
