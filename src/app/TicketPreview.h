#pragma once
// The console's numbered-ticket preview: the plug-in's ticket size and
// companies, the date captured at route set and the preview step of the
// display update, which has the ticket plug-in print the shown stop's
// ticket into the preview pane. It only reads the fare table.
#include <QDateTime>
#include <QSize>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

class DataIo;
class PluginBridge;
class PreviewPane;
class QComboBox;
struct OptionStore;

class TicketPreview
{
public:
    TicketPreview(PreviewPane &pane, QComboBox &companies, const OptionStore &options, const DataIo &data);

    void SetPlugins(PluginBridge *plugins) { m_plugins = plugins; }

    // A described plug-in taken on: the pane takes its ticket size, and the
    // company list its companies when it switches them.
    void TakePlugin(const QString &path, QSize ticketSize, bool companySwitch);
    void ClearCompanies();

    // The clock the dates and times are read from (the system's unless a
    // test sets one).
    void SetClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }

    // Run by the route set: today's date, or the fixed date in date mode 2.
    void CaptureRouteSetDate();
    const QString &RouteSetDate() const { return m_routeSetDate; }

    // The ticket date of the display update for the date mode.
    QString TicketDate() const;

    // The preview step for row n: the pane cleared, then the ticket drawn
    // while the preview is on. The name the plug-in rewrote the stop name
    // to; nothing when it left it as it was.
    std::optional<QString> Draw(int16_t n);

private:
    QString today() const;

    PreviewPane &m_pane;
    QComboBox &m_companies;
    const OptionStore &m_options;
    const DataIo &m_data;
    PluginBridge *m_plugins = nullptr;
    std::function<QDateTime()> m_clock = [] { return QDateTime::currentDateTime(); };
    QString m_routeSetDate;
};
