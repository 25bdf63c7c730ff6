#pragma once
// Ties the options dialog's controls to the option store: a change goes
// into the store at once, and Refresh sets every control from the store
// again, in the order they were bound.
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QObject;
class QPushButton;
struct OptionStore;

class OptionBinder
{
public:
    // Changes are taken while context lives; refuse shows the message that
    // refuses a path for the character the settings file cannot store.
    OptionBinder(OptionStore &options, QObject &context, std::function<void(const QString &)> refuse);

    void bind(QLineEdit *e, QString OptionStore::*field);
    void bind(QCheckBox *c, int OptionStore::*field);
    void bind(QComboBox *c, int OptionStore::*field);
    void bind(QButtonGroup *g, int OptionStore::*field);
    // A colour button only shows its option; its handler changes it.
    void bind(QPushButton *colourButton, uint32_t OptionStore::*field);

    // Run by Refresh in its turn among the controls.
    void onRefresh(std::function<void()> refresh);

    void Refresh() const;

private:
    OptionStore &m_options;
    QObject &m_context;
    std::function<void(const QString &)> m_refuse;
    std::vector<std::function<void()>> m_refresh;
};
