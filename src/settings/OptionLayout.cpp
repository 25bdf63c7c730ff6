/*
 * Makes the widgets and layouts the pages are put together from, so that sizes and spacing are set
 * in one place. Widgets are handed their parent, which then owns them; the layout from row has
 * none until the caller adds it to another. No state is kept between calls.
 */
#include "settings/OptionLayout.h"

#include "platform/Units.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace OptionLayout {

QLabel *label(const QString &text, QWidget *parent, bool wrap)
{
    auto *l = new QLabel(text, parent);
    l->setWordWrap(wrap);
    return l;
}

QVBoxLayout *column(QWidget *w)
{
    // Installs the layout in w, which must not have one yet.
    auto *l = new QVBoxLayout(w);
    l->setContentsMargins(Margin, Margin, Margin, Margin);
    l->setSpacing(Spacing);
    return l;
}

QHBoxLayout *row()
{
    auto *l = new QHBoxLayout;
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(Spacing);
    return l;
}

void keepPlaceWhenHidden(QWidget *w)
{
    // sizePolicy returns a copy, so the changed copy has to be set back.
    QSizePolicy policy = w->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    w->setSizePolicy(policy);
}

// Items are appended, so the list should come in empty. Then number i sits at index i - 1: "3" is
// index 2, and 2 is what a bound option stores.
void fillNumbers(QComboBox *c, int last)
{
    for (int i = 1; i <= last; ++i)
        c->addItem(QString::number(i));
    c->setCurrentIndex(0);
}

QPushButton *button(const QString &text, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setAutoDefault(false);
    return b;
}

QPushButton *colourButton(QWidget *parent)
{
    QPushButton *b = button(QString(), parent);
    b->setFixedSize(40, 20);
    return b;
}

QPushButton *chooserButton(QWidget *parent)
{
    QPushButton *b = button(QStringLiteral("..."), parent);
    b->setFixedSize(26, RowHeight);
    return b;
}

QComboBox *list(QWidget *parent)
{
    auto *c = new QComboBox(parent);
    c->setFixedHeight(RowHeight);
    return c;
}

QLineEdit *pathBox(QWidget *parent)
{
    auto *e = new QLineEdit(parent);
    e->setMinimumWidth(60);
    e->setFixedHeight(RowHeight);
    return e;
}

void setButtonColour(QPushButton *b, uint32_t colour)
{
    // Native styles may ignore a push button's background colour unless a border is set too; with
    // the border styled, the pressed look has to be given as well.
    b->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; border: 2px outset #a0a0a0; }"
                                    "QPushButton:pressed { border-style: inset; }")
                         .arg(Units::toQColor(colour).name()));
}

QButtonGroup *group(QObject *owner, std::initializer_list<std::pair<QRadioButton *, int>> buttons)
{
    // The ids must not be -1, which makes Qt hand out an id of its own.
    auto *g = new QButtonGroup(owner);
    for (const auto &[b, id] : buttons)
        g->addButton(b, id);
    return g;
}

}
