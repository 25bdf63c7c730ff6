#include "app/TicketPreview.h"

#include "operation/DataIo.h"
#include "platform/Cp932.h"
#include "platform/PluginBridge.h"
#include "preview/PreviewPane.h"
#include "settings/OptionStore.h"

#include <QComboBox>

TicketPreview::TicketPreview(PreviewPane &pane, QComboBox &companies, const OptionStore &options, const DataIo &data)
    : m_pane(pane), m_companies(companies), m_options(options), m_data(data)
{
}

void TicketPreview::TakePlugin(const QString &path, QSize ticketSize, bool companySwitch)
{
    // The pane takes the size even when the plug-in has no company switch.
    m_pane.SetPaneSize(ticketSize.width(), ticketSize.height());
    if (companySwitch && m_plugins) {
        QString plugin = path;
        m_plugins->NR4_SetCorpAddList(plugin, &m_companies);
    }
}

void TicketPreview::ClearCompanies()
{
    m_companies.clear();
}

QString TicketPreview::today() const
{
    return m_clock().date().toString(QStringLiteral("MM-dd-yyyy"));
}

void TicketPreview::CaptureRouteSetDate()
{
    m_routeSetDate = m_options.TicketDateMode == OptionStore::DateFixed ? m_options.TicketFixedDate : today();
}

QString TicketPreview::TicketDate() const
{
    switch (m_options.TicketDateMode) {
    case OptionStore::DateKeptFromRouteSet: return m_routeSetDate;
    case OptionStore::DateFixed: return m_options.TicketFixedDate;
    default: return today();
    }
}

std::optional<QString> TicketPreview::Draw(int16_t n)
{
    const QString date = TicketDate();
    // Cleared before the early return, so turning the preview off leaves no old ticket in the
    // pane.
    m_pane.Clear();
    if (!m_options.TicketPreviewOn || !m_plugins)
        return std::nullopt;
    // Kept apart from the buffer the plug-in may write to, as the comparison below needs the bytes
    // it was given.
    const QByteArray passed = m_data.FareTable(n).StopNameBytes;
    QByteArray stopBuffer = passed;
    QByteArray dateBuffer = Cp932::encodeLossy(date);
    const QByteArray time = m_clock().time().toString(QStringLiteral("HH:mm:ss")).toLatin1();
    m_plugins->NR4_DrawSeiriken(m_options.TicketPluginFile, m_pane.Image(), stopBuffer, dateBuffer, time,
                                m_data.RouteText().toInt(), m_data.FareTable(n).TicketNo, n,
                                int16_t(m_companies.currentIndex()));
    m_pane.update();
    // A name the plug-in left as it was keeps its characters that have no
    // CP932 form.
    if (stopBuffer == passed)
        return std::nullopt;
    return Cp932::decodeLossy(stopBuffer);
}
