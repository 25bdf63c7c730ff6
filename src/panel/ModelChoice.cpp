#include "panel/ModelChoice.h"

#include "controls/PanelLayout.h"
#include "platform/AdditionsFile.h"
#include "platform/Dialogs.h"
#include "platform/RunTimeError.h"

#include <QActionGroup>
#include <QMenu>
#include <array>

namespace {

const QString Group = QStringLiteral("Display");
const QString ModelKey = QStringLiteral("Model");
const QString PageSecondsKey = QStringLiteral("PageSeconds");
const QString PagingKey = QStringLiteral("Paging");
const QString Turn = QStringLiteral("turn");
const QString Window = QStringLiteral("window");
constexpr std::array<int, 4> LargerModels{20, 30, 40, 50};
constexpr std::array<int, 4> SecondsChoices{3, 5, 8, 10};

QString digitsKey(int places)
{
    return QStringLiteral("Digits%1").arg(places);
}

// The places of a model of rows of ten LED places, whose digits are a
// choice; 0 for the others.
int placesOf(const QString &model)
{
    const std::optional<PanelLayout> layout = PanelLayout::named(model, 4);
    return layout && !layout->native && !layout->IsSixteen() ? layout->places : 0;
}

}

ModelChoice::ModelChoice(DisplayModel &display, AdditionsFile &additions, Dialogs &dialogs, QWidget &owner,
                         std::function<void()> applyOptions)
    : QObject(&owner),
      m_display(display),
      m_additions(additions),
      m_dialogs(dialogs),
      m_owner(owner),
      m_applyOptions(std::move(applyOptions))
{
    for (int places : LargerModels)
        m_digits[places] = 4;

    m_menu = new QMenu(QStringLiteral("表示器の形式"), &owner);
    m_models = new QActionGroup(this);
    for (const QString &name : PanelLayout::names()) {
        const int places = placesOf(name);
        const QString text = name == QLatin1String("led16") ? QStringLiteral("16か所（標準）")
                             : places > 0                    ? QStringLiteral("%1か所").arg(places)
                                                             : QStringLiteral("液晶");
        QAction *a = m_menu->addAction(text);
        a->setCheckable(true);
        a->setData(name);
        m_models->addAction(a);
        connect(a, &QAction::triggered, this, [this, name] { SetModel(name); });
    }
    m_menu->addSeparator();
    m_fourDigits = m_menu->addAction(QStringLiteral("運賃を4桁で表示"));
    m_fourDigits->setCheckable(true);
    connect(m_fourDigits, &QAction::triggered, this,
            [this](bool on) { SetDigits(placesOf(m_model), on ? 4 : 3); });
    m_menu->addSeparator();
    m_pagings = new QActionGroup(this);
    const std::array<std::pair<QString, DisplayModel::Paging>, 2> pagings{
        {{QStringLiteral("整理券が多いときはページをめくる"), DisplayModel::Paging::Turn},
         {QStringLiteral("整理券が多いときは大きい番号を表示"), DisplayModel::Paging::Window}}};
    for (const auto &[text, paging] : pagings) {
        QAction *a = m_menu->addAction(text);
        a->setCheckable(true);
        a->setData(int(paging));
        m_pagings->addAction(a);
        connect(a, &QAction::triggered, this, [this, paging] { SetPaging(paging); });
    }
    QMenu *seconds = m_menu->addMenu(QStringLiteral("ページをめくる間隔"));
    m_seconds = new QActionGroup(this);
    for (int s : SecondsChoices) {
        QAction *a = seconds->addAction(QStringLiteral("%1秒").arg(s));
        a->setCheckable(true);
        a->setData(s);
        m_seconds->addAction(a);
        connect(a, &QAction::triggered, this, [this, s] { SetPageSeconds(s); });
    }
    connect(m_menu, &QMenu::aboutToShow, this, &ModelChoice::updateMenu);
    updateMenu();
}

void ModelChoice::AddTo(QMenu &menu)
{
    // First, above the sizes.
    QAction *first = menu.actions().value(0);
    menu.insertMenu(first, m_menu);
    menu.insertSeparator(first);
}

void ModelChoice::Restore()
{
    const QVariantHash ini = m_additions.Values(Group);
    const QString model = ini.value(ModelKey).toString();
    if (PanelLayout::named(model, 4))
        m_model = model;
    for (int places : LargerModels) {
        const int digits = ini.value(digitsKey(places), 4).toInt();
        m_digits[places] = digits == 3 ? 3 : 4;
    }
    bool number = false;
    const int seconds = ini.value(PageSecondsKey).toInt(&number);
    m_display.SetPageSeconds(number ? seconds : DisplayModel::DefaultPageSeconds);
    m_display.SetPaging(ini.value(PagingKey).toString() == Window ? DisplayModel::Paging::Window
                                                                   : DisplayModel::Paging::Turn);
    apply();
}

bool ModelChoice::SetModel(const QString &name)
{
    if (!PanelLayout::named(name, 4))
        return false;
    m_model = name;
    apply();
    save();
    return true;
}

int ModelChoice::Digits(int places) const
{
    const auto it = m_digits.find(places);
    return it == m_digits.end() ? 3 : it->second;
}

void ModelChoice::SetDigits(int places, int digits)
{
    if (!m_digits.count(places))
        return;
    m_digits[places] = digits == 3 ? 3 : 4;
    apply();
    save();
}

void ModelChoice::SetPageSeconds(int seconds)
{
    m_display.SetPageSeconds(seconds);
    save();
    updateMenu();
}

void ModelChoice::SetPaging(DisplayModel::Paging paging)
{
    m_display.SetPaging(paging);
    save();
    updateMenu();
}

void ModelChoice::apply()
{
    const std::optional<PanelLayout> layout = PanelLayout::named(m_model, Digits(placesOf(m_model)));
    const bool changed = layout->name != m_display.Name() || layout->keta != m_display.Keta();
    m_display.SetLayout(*layout);
    if (changed && m_applyOptions)
        m_applyOptions();
    updateMenu();
}

void ModelChoice::save()
{
    QList<std::pair<QString, QVariant>> values{{ModelKey, m_model}};
    for (const auto &[places, digits] : m_digits)
        values.append({digitsKey(places), digits});
    values.append({PageSecondsKey, m_display.PageSeconds()});
    values.append({PagingKey, m_display.PagingMode() == DisplayModel::Paging::Window ? Window : Turn});
    try {
        m_additions.Write(Group, values);
        m_saveFailing = false;
    } catch (const RunTimeError &e) {
        // Shown once until a later write works again; the choice still
        // applies to this run.
        if (!m_saveFailing)
            m_dialogs.ShowError(&m_owner, e);
        m_saveFailing = true;
    }
}

void ModelChoice::updateMenu()
{
    for (QAction *a : m_models->actions())
        a->setChecked(a->data().toString() == m_model);
    const int places = placesOf(m_model);
    m_fourDigits->setEnabled(places > 0);
    m_fourDigits->setChecked(places > 0 ? Digits(places) == 4 : m_display.Keta() == 4);
    for (QAction *a : m_pagings->actions())
        a->setChecked(a->data().toInt() == int(m_display.PagingMode()));
    for (QAction *a : m_seconds->actions())
        a->setChecked(a->data().toInt() == m_display.PageSeconds());
}
