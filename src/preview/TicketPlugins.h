#pragma once
// The ticket plug-in bridge of this system: reads *.4SP files, keeps each
// one parsed while its path, modification time and size stay the same, and
// prints tickets with it.
#include "platform/PluginBridge.h"
#include "preview/TicketPlugin.h"

#include <QDateTime>
#include <QHash>
#include <memory>

class TicketPlugins : public PluginBridge
{
public:
    int32_t NR4_GetPlgInfo(QString &path, PlgInfo &info) override;
    void NR4_SetPlgComment(QString &path, QPlainTextEdit *box) override;
    QStringList Problems(const QString &path) override;
    void NR4_SetCorpAddList(QString &path, QComboBox *list) override;
    // A path that is no usable plug-in draws nothing.
    void NR4_DrawSeiriken(const QString &path, QPaintDevice &dc, QByteArray &stopName, QByteArray &date,
                          const QByteArray &time, int32_t route, int16_t ticketNo, int16_t row,
                          int16_t company) override;

    // The plug-in at path, read when it is new or changed; null when the
    // file is missing or no usable plug-in.
    std::shared_ptr<const TicketPlugin> plugin(const QString &path);

    // How many times a file was read and parsed.
    int reads() const { return m_reads; }

private:
    struct Entry
    {
        QDateTime modified;
        qint64 size = -1;
        std::shared_ptr<const TicketPlugin> plugin;
    };
    QHash<QString, Entry> m_cache;
    int m_reads = 0;
};
