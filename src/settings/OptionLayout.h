#pragma once
// The small builders the options pages share: columns and rows with the
// dialog's margins, labels, buttons that never take Enter, path boxes,
// lists and chooser buttons of one height, colour buttons, radio groups.
#include <QString>
#include <cstdint>
#include <initializer_list>
#include <utility>

class QButtonGroup;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QObject;
class QPushButton;
class QRadioButton;
class QVBoxLayout;
class QWidget;

namespace OptionLayout {

constexpr int Margin = 6;
constexpr int Spacing = 3;
constexpr int RowHeight = 20;  // path boxes, lists and "..." buttons

QLabel *label(const QString &text, QWidget *parent, bool wrap = false);
QVBoxLayout *column(QWidget *w);
QHBoxLayout *row();

// A frame that keeps its place in the layout while hidden.
void keepPlaceWhenHidden(QWidget *w);

// The numbers 1 to last, the first selected.
void fillNumbers(QComboBox *c, int last);

QPushButton *button(const QString &text, QWidget *parent);
QPushButton *colourButton(QWidget *parent);
QPushButton *chooserButton(QWidget *parent);
QComboBox *list(QWidget *parent);
QLineEdit *pathBox(QWidget *parent);

// A colour button shows its colour as its face.
void setButtonColour(QPushButton *b, uint32_t colour);

// Option buttons in one group, each with its value as the group's id.
QButtonGroup *group(QObject *owner, std::initializer_list<std::pair<QRadioButton *, int>> buttons);

}
