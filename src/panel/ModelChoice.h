#pragma once
// The display model chosen, "表示器の形式" in the panel's right-click menu:
// led16 (the sixteen places, the default) or led20 .. led50 (rows of ten),
// the digits of each larger model's counters (three or four), and how more
// tickets than places are shown (pages turning every few seconds, or the
// window of the highest tickets issued). Applied to the display model and
// kept in the program's additions file (group "Display"); the settings
// file's layout does not change.
#include "panel/DisplayModel.h"

#include <QObject>
#include <QString>
#include <functional>
#include <map>

class AdditionsFile;
class Dialogs;
class QAction;
class QActionGroup;
class QMenu;
class QWidget;

class ModelChoice : public QObject
{
    Q_OBJECT
public:
    // applyOptions: the options applied to the panel again once its places
    // are built again (colours, labels, the backlight's picture).
    ModelChoice(DisplayModel &display, AdditionsFile &additions, Dialogs &dialogs, QWidget &owner,
                std::function<void()> applyOptions);

    // The choice of the additions file, applied; an unknown name or digits
    // keep the default.
    void Restore();

    QString Model() const { return m_model; }
    // False for a name of no model.
    bool SetModel(const QString &name);
    // Digits of the larger models' counters, 3 or 4 (default 4).
    int Digits(int places) const;
    void SetDigits(int places, int digits);
    void SetPageSeconds(int seconds);
    void SetPaging(DisplayModel::Paging paging);

    // The submenu, its checks kept as the choice changes; put at the top of
    // the panel's menu.
    QMenu *Menu() const { return m_menu; }
    void AddTo(QMenu &menu);

private:
    void apply();
    void save();
    void updateMenu();

    DisplayModel &m_display;
    AdditionsFile &m_additions;
    Dialogs &m_dialogs;
    QWidget &m_owner;
    std::function<void()> m_applyOptions;
    QString m_model = QStringLiteral("led16");
    std::map<int, int> m_digits;  // places -> digits, for 20 .. 50
    bool m_saveFailing = false;

    QMenu *m_menu = nullptr;
    QActionGroup *m_models = nullptr;
    QAction *m_fourDigits = nullptr;
    QActionGroup *m_pagings = nullptr;
    QActionGroup *m_seconds = nullptr;
};
