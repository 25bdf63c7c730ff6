#pragma once
// Route feeds written by the tests: a map of file names to their text,
// written as a folder or as a zip.
#include <QDir>
#include <QFile>
#include <QMap>
#include <QString>
#include <zip.h>

namespace FeedFixture {

using Files = QMap<QString, QByteArray>;

inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

inline bool writeFolder(const QString &path, const Files &files)
{
    if (!QDir().mkpath(path))
        return false;
    for (auto it = files.cbegin(); it != files.cend(); ++it)
        if (!writeFile(path + u'/' + it.key(), it.value()))
            return false;
    return true;
}

inline bool writeZip(const QString &path, const Files &files)
{
    int error = 0;
    zip_t *zip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!zip)
        return false;
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        zip_source_t *source = zip_source_buffer(zip, it.value().constData(), zip_uint64_t(it.value().size()), 0);
        if (!source || zip_file_add(zip, it.key().toUtf8().constData(), source, ZIP_FL_ENC_UTF_8) < 0) {
            zip_source_free(source);
            zip_discard(zip);
            return false;
        }
    }
    return zip_close(zip) == 0;
}

// A feed of two routes. R1 runs 駅前 (a pole of the station P1, whose name
// it takes), 市役所, 中央公園 (no boarding), 緑町, 若葉台 (no boarding) with
// zone fares, one pair without a fare and one above 999, two fares for
// 市役所 → 中央公園 (the lower applies); its short working T3 ends at
// 中央公園. R2 is a loop at a flat fare that passes 市役所 twice. The stop
// times are out of order, with gaps in stop_sequence, and T1 passes 中央公園
// without a time; the files mix CRLF and
// LF, a byte-order mark, quoted fields and unknown columns.
inline Files twoRoutes()
{
    Files f;
    f[QStringLiteral("agency.txt")] = "agency_id,agency_name,agency_url,agency_timezone\nA,若葉交通,http://example.invalid/,Asia/Tokyo\n";
    f[QStringLiteral("routes.txt")] =
        "\xEF\xBB\xBFroute_id,agency_id,route_short_name,route_long_name,route_type,jp_parent_route_id\r\n"
        "R1,A,1,\"若葉台線\",3,R\r\n"
        "R2,A,,循環線,3,\r\n";
    f[QStringLiteral("stops.txt")] =
        "\xEF\xBB\xBFstop_id,stop_name,stop_lat,stop_lon,zone_id,location_type,parent_station,platform_code\r\n"
        "P1,駅前,35.0,139.0,,1,,\r\n"
        "S1,駅前 1番のりば,35.0,139.0,Z1,0,P1,1\r\n"
        "S2,\"市役所\",35.1,139.1,Z2,0,,\r\n"
        "S3,中央公園,35.2,139.2,Z3,0,,\r\n"
        "S4,緑町,35.3,139.3,Z4,0,,\r\n"
        "S5,若葉台,35.4,139.4,Z5,0,,\r\n";
    f[QStringLiteral("trips.txt")] =
        "route_id,service_id,trip_id,direction_id,jp_trip_desc\n"
        "R1,W,T1,0,\n"
        "R1,W,T2,0,\n"
        "R1,W,T3,0,区間便\n"
        "R2,W,T4,0,\n";
    f[QStringLiteral("stop_times.txt")] =
        "trip_id,arrival_time,departure_time,stop_id,stop_sequence,pickup_type,drop_off_type\r\n"
        "T1,08:00:00,08:00:00,S1,10,0,1\r\n"
        "T1,08:06:30,08:06:30,S2,20,,\r\n"
        "T1,08:15:00,08:15:00,S4,40,0,0\r\n"
        "T1,,,S3,30,1,0\r\n"
        "T1,08:20:00,08:20:00,S5,50,1,0\r\n"
        "T2,09:00:00,09:00:00,S1,1,0,1\n"
        "T2,09:05:00,09:05:00,S2,2,0,0\n"
        "T2,09:10:00,09:10:00,S3,3,1,0\n"
        "T2,09:15:00,09:15:00,S4,4,0,0\n"
        "T2,09:20:00,09:20:00,S5,5,1,0\n"
        "T3,10:00:00,10:00:00,S1,1,0,1\n"
        "T3,10:05:00,10:05:00,S2,2,0,0\n"
        "T3,10:10:00,10:10:00,S3,3,1,0\n"
        "T4,11:00:00,11:00:00,S2,1,0,1\n"
        "T4,11:05:00,11:05:00,S3,2,0,0\n"
        "T4,11:10:00,11:10:00,S4,3,0,0\n"
        "T4,11:20:00,11:20:00,S2,4,1,0\n";
    f[QStringLiteral("fare_attributes.txt")] =
        "fare_id,price,currency_type,payment_method,transfers\n"
        "F170,170,JPY,0,0\nF180,180,JPY,0,0\nF210,210,JPY,0,0\nF240,240.0,JPY,0,0\nF1200,1200,JPY,0,0\nFLAT,200,JPY,0,0\n";
    f[QStringLiteral("fare_rules.txt")] =
        "fare_id,route_id,origin_id,destination_id,contains_id\n"
        "F180,R1,Z1,Z2,\nF210,R1,Z1,Z3,\nF240,R1,Z1,Z4,\nF1200,R1,Z1,Z5,\n"
        "F180,R1,Z2,Z3,\nF170,R1,Z2,Z3,\nF210,R1,Z2,Z4,\nF240,R1,Z2,Z5,\n"
        "FLAT,R2,,,\n";
    f[QStringLiteral("translations.txt")] =
        "table_name,field_name,language,translation,record_id,record_sub_id,field_value\r\n"
        "stops,stop_name,ja-Hrkt,えきまえ,P1,,\r\n"
        "stops,stop_name,EN,Station Square,P1,,\r\n"
        "stops,stop_name,ja,駅前,P1,,\r\n"
        "stops,stop_name,ja-Hrkt,ｼﾔｸｼｮ,,,市役所\r\n"
        "stops,stop_name,en-US,City Hall,,,市役所\r\n"
        "stops,stop_name,ja-Hrkt,チュウオウコウエン,S3,,\r\n"
        "stops,stop_name,ja-hrkt,ﾐﾄﾞﾘﾁｮｳ,,,緑町\r\n"
        "stops,stop_name,en,Midorich\u014D,S4,,\r\n"
        "routes,route_long_name,ja-Hrkt,わかばだいせん,R1,,\r\n";
    return f;
}

// The same feed without its English names.
inline Files withoutEnglish()
{
    Files f = twoRoutes();
    QList<QByteArray> lines = f[QStringLiteral("translations.txt")].split('\n');
    lines.removeIf([](const QByteArray &line) { return line.toLower().contains(",en"); });
    f[QStringLiteral("translations.txt")] = lines.join('\n');
    return f;
}

// The same feed with its translations in the older layout, keyed by the
// Japanese text.
inline Files olderTranslations()
{
    Files f = twoRoutes();
    f[QStringLiteral("translations.txt")] =
        "trans_id,lang,translation\n"
        "市役所,ja-Hrkt,シヤクショ\n"
        "市役所,en,City Hall\n"
        "中央公園,ja-Hrkt,ﾁｭｳｵｳｺｳｴﾝ\n"
        "緑町,JA-HRKT,みどりちょう\n"
        "緑町,ko,미도리초\n";
    return f;
}

}
