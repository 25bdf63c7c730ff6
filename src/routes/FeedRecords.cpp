#include "routes/FeedRecords.h"

#include "routes/FareCsv.h"
#include "routes/FeedFiles.h"
#include "routes/FeedTable.h"

namespace FeedRecords {

namespace {

// A price in yen: a whole number, written "210" or "210.0".
int price(const FeedTable &t, int column)
{
    QString text = t.text(column);
    const qsizetype dot = text.indexOf(u'.');
    if (dot >= 0 && text.mid(dot + 1).count(u'0') == text.size() - dot - 1)
        text.truncate(dot);
    bool ok = false;
    const int v = text.toInt(&ok);
    if (!ok || v < 0)
        t.fail(column, {QStringLiteral("the price %1 is not a whole number of yen").arg(FareCsv::shown(t.text(column))),
                        QStringLiteral("運賃 %1 は円の整数ではありません").arg(FareCsv::shown(t.text(column)))});
    if (v > MostPrice)
        t.fail(column, {QStringLiteral("the price %1 is more than a fare data file holds (%2)").arg(v).arg(MostPrice),
                        QStringLiteral("運賃 %1 は運賃データに入る額 (%2) を超えています").arg(v).arg(MostPrice)});
    return v;
}

}

std::optional<std::vector<FareAttribute>> FareAttributes(const FeedFiles &files)
{
    const QString name = QStringLiteral("fare_attributes.txt");
    if (!files.has(name))
        return std::nullopt;
    const QByteArray bytes = files.read(name);
    FeedTable t(bytes, name);
    const int id = t.required("fare_id"), value = t.required("price");
    std::vector<FareAttribute> out;
    while (t.next())
        out.push_back({t.text(id), price(t, value)});
    return out;
}

std::optional<std::vector<FareRule>> FareRules(const FeedFiles &files)
{
    const QString name = QStringLiteral("fare_rules.txt");
    if (!files.has(name))
        return std::nullopt;
    const QByteArray bytes = files.read(name);
    FeedTable t(bytes, name);
    const int id = t.required("fare_id"), route = t.column("route_id"), origin = t.column("origin_id"),
              destination = t.column("destination_id"), contains = t.column("contains_id");
    std::vector<FareRule> out;
    while (t.next())
        out.push_back({t.text(id), t.text(route), t.text(origin), t.text(destination), t.text(contains), t.line(), id + 1});
    return out;
}

std::vector<StopTranslation> StopTranslations(const FeedFiles &files)
{
    const QString name = QStringLiteral("translations.txt");
    if (!files.has(name))
        return {};
    const QByteArray bytes = files.read(name);
    FeedTable t(bytes, name);
    const int older = t.column("trans_id");
    const int language = older >= 0 ? t.required("lang") : t.required("language");
    const int translation = t.required("translation");
    const int table = older >= 0 ? -1 : t.required("table_name"), field = older >= 0 ? -1 : t.required("field_name");
    const int record = t.column("record_id"), value = older >= 0 ? older : t.column("field_value");
    std::vector<StopTranslation> out;
    while (t.next()) {
        if (older < 0 && (t.text(table) != QLatin1String("stops") || t.text(field) != QLatin1String("stop_name")))
            continue;
        const QString lang = t.text(language).toLower();
        StopTranslation s;
        if (lang == QLatin1String("ja-hrkt"))
            s.language = StopTranslation::Reading;
        else if (lang == QLatin1String("en") || lang.startsWith(QLatin1String("en-")))
            s.language = StopTranslation::English;
        else
            continue;
        s.translation = t.text(translation);
        if (!t.empty(record))
            s.recordId = t.text(record);
        else if (!t.empty(value))
            s.fieldValue = t.text(value);
        else
            continue;
        out.push_back(std::move(s));
    }
    return out;
}

}
