/*
 * Carries values both ways between controls and store: a signal connection writes a control's
 * change into the store, and a closure in m_refresh writes the stored value back; a colour button
 * has only the closure. Signals set off by Refresh reach the store and other handlers as a user's
 * change would. The closures hold plain pointers, so controls and store must be alive whenever
 * Refresh runs.
 */
#include "settings/OptionBinder.h"

#include "platform/Cp932.h"
#include "settings/OptionLayout.h"
#include "settings/OptionStore.h"
#include "settings/PathValidator.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

OptionBinder::OptionBinder(OptionStore &options, QObject &context, std::function<void(const QString &)> refuse)
    : m_options(options), m_context(context), m_refuse(std::move(refuse))
{
}

void OptionBinder::bind(QLineEdit *e, QString OptionStore::*field)
{
    OptionStore &o = m_options;
    QObject::connect(e, &QLineEdit::textChanged, &m_context, [&o, field](const QString &t) { o.*field = t; });
    // Every text option is a path: a character typed or pasted that the
    // settings file cannot store is not taken, and the message names it.
    // A path that held one already (a damaged settings file's) takes edits
    // without the message, so it can be mended.
    auto *validator = new PathValidator(e);
    e->setValidator(validator);
    QObject::connect(e, &QLineEdit::inputRejected, &m_context, [&o, field, validator, refuse = m_refuse] {
        if (!validator->Refused().isEmpty() && Cp932::firstUnencodable(o.*field).isEmpty())
            refuse(validator->Refused());
    });
    m_refresh.push_back([&o, e, field] { e->setText(o.*field); });
}

void OptionBinder::bind(QCheckBox *c, int OptionStore::*field)
{
    OptionStore &o = m_options;
    QObject::connect(c, &QCheckBox::toggled, &m_context, [&o, field](bool on) { o.*field = on ? 1 : 0; });
    // setChecked emits toggled only on a change: a stored 5 with the box already checked would
    // stay 5, so the result is read back and becomes 1.
    m_refresh.push_back([&o, c, field] {
        c->setChecked(o.*field != 0);
        o.*field = c->isChecked() ? 1 : 0;
    });
}

void OptionBinder::bind(QComboBox *c, int OptionStore::*field)
{
    OptionStore &o = m_options;
    QObject::connect(c, &QComboBox::currentIndexChanged, &m_context, [&o, field](int i) { o.*field = i; });
    // The list needs its items before this runs: a stored 4 in a list of three leaves nothing
    // selected, and -1 goes into the store.
    m_refresh.push_back([&o, c, field] {
        c->setCurrentIndex(o.*field);
        o.*field = c->currentIndex();
    });
}

void OptionBinder::bind(QButtonGroup *g, int OptionStore::*field)
{
    OptionStore &o = m_options;
    // A new choice fires twice, for the button going off and the one going on; only the latter
    // carries the new value.
    QObject::connect(g, &QButtonGroup::idToggled, &m_context, [&o, field](int id, bool on) {
        if (on)
            o.*field = id;
    });
    // A stored value without a button changes no button; the checked one's id replaces it, or -1
    // if none is checked.
    m_refresh.push_back([&o, g, field] {
        if (QAbstractButton *b = g->button(o.*field))
            b->setChecked(true);
        o.*field = g->checkedId();
    });
}

void OptionBinder::bind(QPushButton *colourButton, uint32_t OptionStore::*field)
{
    OptionStore &o = m_options;
    m_refresh.push_back([&o, colourButton, field] { OptionLayout::setButtonColour(colourButton, o.*field); });
}

void OptionBinder::onRefresh(std::function<void()> refresh)
{
    m_refresh.push_back(std::move(refresh));
}

void OptionBinder::Refresh() const
{
    for (const auto &refresh : m_refresh)
        refresh();
}
