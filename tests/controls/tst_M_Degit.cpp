/*
 * Checks a segment-digit counter by reading its drawn picture back as text and comparing that with
 * the expected characters. Most tests build a counter, often the three-place one from
 * fareCounter(), apply settings, set a value and let SegmentReader turn the image into a string.
 * Order matters along that path: zero mode, fill and shift are only stored, and a later SetValue
 * draws with them. Other tests cover the range rules of the setters, the pixel masks of the three
 * faces, loading and saving of properties, change signals and the settings dialog callback.
 */
#include "SegmentReader.h"

#include "controls/M_Degit.h"
#include "controls/SegmentFace.h"

#include <QSignalSpy>
#include <QTest>

// Qt Test runs each private slot as a test and feeds it the rows of the slot with the same name
// plus _data. Every test builds its own counter, so no state passes from one to the next.
class tst_M_Degit : public QObject
{
    Q_OBJECT

    // A fare counter as the panel holds it: three places of size 1.
    static std::unique_ptr<M_Degit> fareCounter()
    {
        // Size 1 gives places 17 by 26 pixels, so this counter measures 51 by 26.
        auto d = std::make_unique<M_Degit>();
        d->SetKeta(3);
        d->SetDegitSize(1);
        return d;
    }

private slots:
    void shows_data()
    {
        // The columns must be streamed in this order in every row and fetched under the same names
        // and types in shows().
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("zeroMode");
        QTest::addColumn<int>("fillZero");
        QTest::addColumn<int>("shift");
        QTest::addColumn<int>("keta");
        QTest::addColumn<QString>("expected");

        QTest::newRow("0 mode 0 blank") << QVariant(0) << 0 << 0 << 0 << 3 << "   ";
        QTest::newRow("0 mode 1") << QVariant(0) << 1 << 0 << 0 << 3 << "  0";
        QTest::newRow("0 mode 1 fill 3") << QVariant(0) << 1 << 3 << 0 << 3 << "000";
        QTest::newRow("0 mode 3") << QVariant(0) << 3 << 0 << 0 << 3 << "  0";
        QTest::newRow("0 mode 2 blank") << QVariant(0) << 2 << 0 << 0 << 3 << "   ";
        // A negative mode is accepted and changes nothing: 0 is drawn as 0, neither blanked as in
        // mode 0 nor replaced.
        QTest::newRow("0 negative mode untouched") << QVariant(0) << -1 << 0 << 0 << 3 << "  0";
        QTest::newRow("text 0 mode 0") << QVariant(QStringLiteral("0")) << 0 << 0 << 0 << 3 << "   ";
        QTest::newRow("text 00 mode 0") << QVariant(QStringLiteral("00")) << 0 << 0 << 0 << 3 << "   ";
        QTest::newRow("text blank 0 mode 0") << QVariant(QStringLiteral(" 0")) << 0 << 0 << 0 << 3 << "   ";
        // Mode 1 reduces a text that reads as zero to a single 0, so "00" does not appear as two
        // digits.
        QTest::newRow("text 00 mode 1 becomes 0") << QVariant(QStringLiteral("00")) << 1 << 0 << 0 << 3 << "  0";
        // Empty text is not a number, yet modes 1 and 3 draw it as 0. Mode 2 leaves it blank.
        QTest::newRow("empty mode 1") << QVariant(QString()) << 1 << 0 << 0 << 3 << "  0";
        QTest::newRow("empty mode 2 stays blank") << QVariant(QString()) << 2 << 0 << 0 << 3 << "   ";
        QTest::newRow("empty mode 3") << QVariant(QString()) << 3 << 0 << 0 << 3 << "  0";
        QTest::newRow("5 fill 3") << QVariant(5) << 0 << 3 << 0 << 3 << "005";
        QTest::newRow("text 5 fill 3") << QVariant(QStringLiteral("5")) << 0 << 3 << 0 << 3 << "005";
        // Text too long for the places loses its left end: 1234 in three places leaves 234.
        QTest::newRow("1234 cut to 3") << QVariant(1234) << 0 << 0 << 0 << 3 << "234";
        QTest::newRow("12 shift 1") << QVariant(12) << 0 << 0 << 1 << 3 << "12 ";
        // Shift moves the text left and leaves blanks on the right. With shift 2, "12" would need
        // four places, so the 1 drops off and "2  " remains.
        QTest::newRow("12 shift 2") << QVariant(12) << 0 << 0 << 2 << 3 << "2  ";
        QTest::newRow("-5") << QVariant(-5) << 0 << 0 << 0 << 3 << " -5";
        // Fill counts digits without the sign: -5 becomes "-005", four characters. Three places
        // cut it to "005" and the sign is lost, while four places in the next row keep it.
        QTest::newRow("-5 fill 3 cut") << QVariant(-5) << 0 << 3 << 0 << 3 << "005";
        QTest::newRow("-5 fill 3 four places") << QVariant(-5) << 0 << 3 << 0 << 4 << "-005";
        QTest::newRow("-1 mode 0") << QVariant(-1) << 0 << 0 << 0 << 3 << " -1";
        QTest::newRow("-1 mode 1") << QVariant(-1) << 1 << 0 << 0 << 3 << " -1";
        // Modes 2 and 3 draw -1 as 0, also when it comes as text. In mode 2 this 0 is visible
        // although a plain 0 is blanked, so the two cases must stay apart.
        QTest::newRow("-1 mode 2") << QVariant(-1) << 2 << 0 << 0 << 3 << "  0";
        QTest::newRow("-1 mode 3") << QVariant(-1) << 3 << 0 << 0 << 3 << "  0";
        QTest::newRow("text -1 mode 2") << QVariant(QStringLiteral("-1")) << 2 << 0 << 0 << 3 << "  0";
        // Zero mode and fill leave text alone that is not a number. The capital A is how the
        // reader names the lit pattern, not a change to the stored value.
        QTest::newRow("letters unchanged") << QVariant(QStringLiteral("abc")) << 1 << 3 << 0 << 3 << "Abc";
        // Filling turns the value into a whole number first: 12.5 becomes 13 and then "013".
        // Without fill the fraction stays, as in the 12.5 row below, where the point takes up a
        // place but lights nothing.
        QTest::newRow("fraction rounded by fill") << QVariant(12.5) << 0 << 3 << 0 << 3 << "013";
        QTest::newRow("fraction text rounded by fill") << QVariant(QStringLiteral("7.4")) << 0 << 2 << 0 << 3 << " 07";
        QTest::newRow("unknown character draws nothing") << QVariant(12.5) << 0 << 0 << 0 << 4 << "12 5";
        QTest::newRow("1e is no number") << QVariant(QStringLiteral("1e")) << 0 << 3 << 0 << 3 << " 1E";
        QTest::newRow("fill wider than value") << QVariant(250) << 0 << 2 << 0 << 3 << "250";
    }

    void shows()
    {
        QFETCH(QVariant, value);
        QFETCH(int, zeroMode);
        QFETCH(int, fillZero);
        QFETCH(int, shift);
        QFETCH(int, keta);
        QFETCH(QString, expected);

        // Each row runs on all three faces with a new counter, so the text shown must not depend
        // on the style.
        for (int style = 0; style < 3; ++style) {
            M_Degit d;
            d.SetKeta(int16_t(keta));
            d.SetDegitSize(1);
            d.SetDegitStyle(int16_t(style));
            d.SetZeroMode(int16_t(zeroMode));
            d.SetFillZero(int16_t(fillZero));
            d.SetShift(int16_t(shift));
            // The value comes last because this call draws with the settings stored above.
            d.SetValue(value);
            QCOMPARE(SegmentReader::read(d), expected);
            QVERIFY(SegmentReader::unlitPatternIntact(d));
            // Zero mode, fill, shift and cutting affect only the picture; Value() still returns
            // exactly what was set, such as 1234 when 234 is shown.
            QCOMPARE(d.Value(), value);
        }
    }

    void readsAsNumber_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("number");
        QTest::newRow("0") << QVariant(QStringLiteral("0")) << true;
        QTest::newRow("00") << QVariant(QStringLiteral("00")) << true;
        QTest::newRow(" 0") << QVariant(QStringLiteral(" 0")) << true;
        QTest::newRow("-1") << QVariant(QStringLiteral("-1")) << true;
        QTest::newRow("12.5") << QVariant(QStringLiteral("12.5")) << true;
        // Blanks before or after the digits are allowed, but the rest must be a complete number. A
        // lone sign, an exponent without digits, empty text and an unset variant all fail.
        QTest::newRow("trailing blank") << QVariant(QStringLiteral("7 ")) << true;
        QTest::newRow("abc") << QVariant(QStringLiteral("abc")) << false;
        QTest::newRow("1e") << QVariant(QStringLiteral("1e")) << false;
        QTest::newRow("empty") << QVariant(QString()) << false;
        QTest::newRow("sign only") << QVariant(QStringLiteral("-")) << false;
        QTest::newRow("int") << QVariant(42) << true;
        QTest::newRow("unset") << QVariant() << false;
    }

    void readsAsNumber()
    {
        QFETCH(QVariant, value);
        QFETCH(bool, number);
        QCOMPARE(M_Degit::readsAsNumber(value), number);
    }

    void normalises_data()
    {
        QTest::addColumn<QString>("property");
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("stored");
        // The counter starts with three places, so a stored 4 shows that a bad Keta falls back to
        // a fixed value and does not keep the previous one. 15 is the largest accepted here.
        QTest::newRow("Keta 0") << "Keta" << 0 << 4;
        QTest::newRow("Keta 16") << "Keta" << 16 << 4;
        QTest::newRow("Keta -2") << "Keta" << -2 << 4;
        QTest::newRow("Keta 15") << "Keta" << 15 << 15;
        QTest::newRow("DegitSize 7") << "DegitSize" << 7 << 0;
        QTest::newRow("DegitSize 3") << "DegitSize" << 3 << 3;
        QTest::newRow("ZeroMode 5") << "ZeroMode" << 5 << 0;
        QTest::newRow("ZeroMode 4") << "ZeroMode" << 4 << 0;
        QTest::newRow("ZeroMode -3 stays") << "ZeroMode" << -3 << -3;
        // With three places, FillZero 9 is lowered to 3 and Shift 5 to 2. Negative values differ:
        // FillZero keeps -1 while Shift turns it into 0.
        QTest::newRow("FillZero 9") << "FillZero" << 9 << 3;
        QTest::newRow("FillZero -1 stays") << "FillZero" << -1 << -1;
        QTest::newRow("Shift 5") << "Shift" << 5 << 2;
        QTest::newRow("Shift -1") << "Shift" << -1 << 0;
    }

    void normalises()
    {
        QFETCH(QString, property);
        QFETCH(int, value);
        QFETCH(int, stored);
        auto d = fareCounter();
        const int16_t v = int16_t(value);
        // The comparison sits inside the matching branch, so a row for another property needs a
        // branch of its own here.
        if (property == "Keta") { d->SetKeta(v); QCOMPARE(d->Keta(), stored); }
        if (property == "DegitSize") { d->SetDegitSize(v); QCOMPARE(d->DegitSize(), stored); }
        if (property == "ZeroMode") { d->SetZeroMode(v); QCOMPARE(d->ZeroMode(), stored); }
        if (property == "FillZero") { d->SetFillZero(v); QCOMPARE(d->FillZero(), stored); }
        if (property == "Shift") { d->SetShift(v); QCOMPARE(d->Shift(), stored); }
    }

    void sizeClasses_data()
    {
        QTest::addColumn<int>("keta");
        QTest::addColumn<int>("degitSize");
        QTest::addColumn<QSize>("size");
        // The width is the number of places times the width of one place: 3 × 17 = 51, 2 × 13 =
        // 26, 4 × 19 = 76 and 5 × 11 = 55. The height depends on the size alone.
        QTest::newRow("fare counter") << 3 << 1 << QSize(51, 26);
        QTest::newRow("clock counter") << 2 << 0 << QSize(26, 20);
        QTest::newRow("size 2") << 4 << 2 << QSize(76, 29);
        QTest::newRow("size 3") << 5 << 3 << QSize(55, 15);
        QTest::newRow("other size is 0") << 1 << 9 << QSize(13, 20);
    }

    void sizeClasses()
    {
        QFETCH(int, keta);
        QFETCH(int, degitSize);
        QFETCH(QSize, size);
        M_Degit d;
        d.SetKeta(int16_t(keta));
        d.SetDegitSize(int16_t(degitSize));
        QCOMPARE(d.size(), size);
        // Every place of every face shows all of its characters inside it.
        for (int style = 0; style < 3; ++style) {
            d.SetDegitStyle(int16_t(style));
            d.SetValue(QString(keta, QLatin1Char('8')));
            QCOMPARE(SegmentReader::read(d), QString(keta, QLatin1Char('8')));
            d.SetValue(QString(keta, QLatin1Char('-')));
            QCOMPARE(SegmentReader::read(d), QString(keta, QLatin1Char('-')));
        }
    }

    void facesDiffer()
    {
        // The character's lit segments come as a bit mask, one bit per segment, which mask() turns
        // into pixels for a given face.
        const uint8_t eight = SegmentFace::segments(QLatin1Char('8'));
        const QImage a = SegmentFace::mask(0, eight, 17, 26, true);
        const QImage b = SegmentFace::mask(1, eight, 17, 26, true);
        const QImage c = SegmentFace::mask(2, eight, 17, 26, true);
        QVERIFY(a != b);
        QVERIFY(a != c);
        QVERIFY(b != c);
        // Segments of one glyph never overlap: each pixel belongs to one.
        for (int style = 0; style < 3; ++style)
            for (int w : {11, 13, 17, 19}) {
                // Maps each place width back to its size number, since placeHeight() takes the
                // size: 17 is size 1, 19 is 2, 11 is 3 and 13 is 0.
                const int h = M_Degit::placeHeight(w == 17 ? 1 : w == 19 ? 2 : w == 11 ? 3 : 0);
                // Collects the pixels of the segments drawn so far; a pixel already white here
                // belongs to an earlier segment.
                QImage sum(w, h, QImage::Format_Grayscale8);
                sum.fill(0);
                for (int s = 0; s < 7; ++s) {
                    const QImage m = SegmentFace::mask(style, uint8_t(1 << s), w, h, true);
                    int lit = 0;
                    for (int y = 0; y < h; ++y)
                        for (int x = 0; x < w; ++x)
                            if (m.pixelIndex(x, y)) {
                                QVERIFY2(qGray(sum.pixel(x, y)) == 0, "segments overlap");
                                sum.setPixel(x, y, qRgb(255, 255, 255));
                                ++lit;
                            }
                    // An empty mask would pass the overlap check without testing anything, so each
                    // segment must have at least one pixel.
                    QVERIFY2(lit > 0, "a segment has no pixels");
                }
            }
    }

    void settingsWaitForNextRedraw()
    {
        auto d = fareCounter();
        d->SetValue(5);
        // A deep copy keeps the old picture for comparison, whatever the counter draws later.
        const QImage before = d->image().copy();
        d->SetFillZero(3);
        d->SetZeroMode(1);
        d->SetShift(1);
        QCOMPARE(d->image(), before);
        // Setting the value it already holds redraws with the new settings.
        d->SetValue(5);
        // 5 is filled to "005", then moved one place left, which pushes out the first 0 and leaves
        // "05 ".
        QCOMPARE(SegmentReader::read(*d), QStringLiteral("05 "));
    }

    void reset()
    {
        auto d = fareCounter();
        d->SetShift(1);
        d->SetZeroMode(2);
        d->SetFillZero(3);
        d->SetValue(42);
        d->ResetDegit(true);
        // Zero mode, fill and shift are not applied to the reset pattern: shift 1 would otherwise
        // give "88 ". They stay stored for the next value.
        QCOMPARE(SegmentReader::read(*d), QStringLiteral("888"));
        QCOMPARE(d->Value().toString(), QStringLiteral("888"));
        QCOMPARE(d->Shift(), 1);
        QCOMPARE(d->ZeroMode(), 2);
        QCOMPARE(d->FillZero(), 3);
        d->ResetDegit(false);
        QCOMPARE(SegmentReader::read(*d), QStringLiteral("   "));
        QVERIFY(SegmentReader::unlitPatternIntact(*d));
        QCOMPARE(d->Value().toString(), QString());
        QCOMPARE(d->Shift(), 1);
    }

    void coloursRedraw()
    {
        auto d = fareCounter();
        d->SetValue(7);
        d->SetDegitForeColor(Units::rgb(255, 0, 0));
        QCOMPARE(SegmentReader::read(*d), QStringLiteral("  7"));
        d->SetBackColor(Units::rgb(0, 0, 64));
        // Colours take effect at once, with no SetValue in between, unlike fill, zero mode and
        // shift.
        QCOMPARE(d->image().pixel(0, 0), qRgb(0, 0, 64));
        d->SetBaseForeColor(Units::rgb(10, 20, 30));
        QVERIFY(SegmentReader::unlitPatternIntact(*d));
    }

    void savedConfiguration()
    {
        M_Degit fresh;
        // Properties at their defaults are not written, so a new counter saves an empty map.
        QVERIFY(fresh.WriteProperties().isEmpty());

        // Loaded values are stored as they are: no range rules, no drawing.
        const QVariantMap saved{{"Keta", 20}, {"DegitSize", 1}, {"Value", QStringLiteral("123")}, {"UserSet", false}};
        M_Degit loaded(saved, nullptr);
        loaded.resize(51, 26);
        QCOMPARE(loaded.Keta(), 20);
        QCOMPARE(loaded.UserSet(), false);
        // Saving returns the same keys and values that were loaded, including the out-of-range 20.
        // The resize adds no key of its own.
        QCOMPARE(loaded.WriteProperties(), saved);
        loaded.SetKeta(20);
        QCOMPARE(loaded.Keta(), 4);
    }

    void loadedCounterShowsOnlyBackground()
    {
        M_Degit d({{"Keta", 3}, {"DegitSize", 1}}, nullptr);
        d.resize(51, 26);
        d.ReadProperties({{"Keta", 3}, {"DegitSize", 1}});
        const QImage &img = d.image();
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                QCOMPARE(img.pixel(x, y), qRgb(128, 128, 128));
        // Loading leaves even the unlit segments undrawn; the reset is what first draws them.
        d.ResetDegit(false);
        QVERIFY(SegmentReader::unlitPatternIntact(d));
    }

    void settersSignalChange()
    {
        auto d = fareCounter();
        // The spy is attached after fareCounter() has set places and size, so it counts only the
        // two calls below.
        QSignalSpy spy(d.get(), &M_Degit::PropertyChanged);
        d->SetValue(1);
        d->SetShift(1);
        QCOMPARE(spy.count(), 2);
        QCOMPARE(spy.at(0).at(0).toString(), QStringLiteral("Value"));
    }

    void settingsDialogResultsTakenBack()
    {
        auto d = fareCounter();
        d->SetValue(5);
        // The callback gets the number of places by value and the other three settings by
        // reference. Shift comes before fill, and as both have the same type, swapping them would
        // still compile.
        d->SetSettingsDialog([](QWidget *, int16_t keta, int16_t &zeroMode, int16_t &shift, int16_t &fillZero) {
            // QCOMPARE contains a plain return, which does not compile in a lambda returning int,
            // so it sits in a void lambda of its own.
            [&] { QCOMPARE(keta, 3); }();
            zeroMode = 1;
            shift = 9;  // trusted as it is, out of range or not
            fillZero = 3;
            return 0;
        });
        QCOMPARE(d->ShowSetDlg(), 0);
        QCOMPARE(d->Shift(), 9);
        QCOMPARE(d->FillZero(), 3);
        // The dialog's results are drawn without another SetValue. Shift 9 moves "005" out of all
        // three places, so nothing is lit.
        QCOMPARE(SegmentReader::read(*d), QStringLiteral("   "));
    }
};

// Supplies main(). The .moc include after it is needed because a Q_OBJECT class is declared in a
// .cpp file.
QTEST_MAIN(tst_M_Degit)
#include "tst_M_Degit.moc"
