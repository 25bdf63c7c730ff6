/*
 * Serves the program's plug-in calls from parsed plug-in files. Each call but Problems goes
 * through plugin(), which parses a file again only when its modification time or size changed, and
 * does nothing more when that gives null. The cached plug-ins are shared and const, so one handed
 * out stays valid when its entry is replaced.
 */
#include "preview/TicketPlugins.h"

#include "platform/Cp932.h"
#include "platform/RunTimeError.h"
#include "platform/WholeFile.h"
#include "preview/PluginCheck.h"
#include "preview/TicketDrawing.h"

#include <QComboBox>
#include <QFileInfo>
#include <QPainter>
#include <QPlainTextEdit>

std::shared_ptr<const TicketPlugin> TicketPlugins::plugin(const QString &path)
{
    const QFileInfo file(path);
    if (path.isEmpty() || !file.isFile()) {
        // Drops the entry, so a file that comes back later is read afresh.
        m_cache.remove(path);
        return nullptr;
    }
    const QDateTime modified = file.lastModified();
    auto it = m_cache.find(path);
    if (it != m_cache.end() && it->modified == modified && it->size == file.size())
        return it->plugin;

    // Time and size are taken before the read, so the stamp is never newer than the content. An
    // entry with a null plug-in is stored too, and a broken file is not parsed again until it
    // changes.
    Entry entry{modified, file.size(), nullptr};
    ++m_reads;
    try {
        if (auto p = TicketPlugin::read(WholeFile::Read(path, TicketPlugin::MaxFileSize)))
            entry.plugin = std::make_shared<const TicketPlugin>(std::move(*p));
    } catch (const RunTimeError &) {
        // A file that cannot be read is no usable plug-in.
    }
    m_cache.insert(path, entry);
    return entry.plugin;
}

int32_t TicketPlugins::NR4_GetPlgInfo(QString &path, PlgInfo &info)
{
    const auto p = plugin(path);
    if (!p)
        return 0;
    info = p->info;
    return 1;
}

void TicketPlugins::NR4_SetPlgComment(QString &path, QPlainTextEdit *box)
{
    if (const auto p = plugin(path))
        box->setPlainText(p->remarks);
}

QStringList TicketPlugins::Problems(const QString &path)
{
    return PluginCheck::Problems(path);
}

void TicketPlugins::NR4_SetCorpAddList(QString &path, QComboBox *list)
{
    // Adding names selects none: what was selected (or nothing) stays.
    if (const auto p = plugin(path)) {
        const int selected = list->currentIndex();
        list->addItems(p->companies);
        list->setCurrentIndex(selected);
    }
}

void TicketPlugins::NR4_DrawSeiriken(const QString &path, QPaintDevice &dc, QByteArray &stopName, QByteArray &date,
                                     const QByteArray &time, int32_t route, int16_t ticketNo, int16_t row,
                                     int16_t company)
{
    const auto p = plugin(path);
    if (!p)
        return;
    const TicketDrawing::Values v{Cp932::decodeLossy(stopName), Cp932::decodeLossy(date), Cp932::decodeLossy(time),
                                  route, ticketNo, row, company};
    QPainter painter(&dc);
    TicketDrawing::Draw(*p, painter, v);
}
