#include "platform/report/FontMeasure.h"
#include "support/TestRegistry.h"
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QTest>

class FontMeasureTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void reportFontsAreMeasuredWithTheirSubstitutes()
    {
        // 宋体 stands for an installed CJK font: an ideograph is one em wide, 10 pt at 96 dpi.
        const double han = report::textWidth(QStringLiteral("汉"), QStringLiteral("宋体"), 10);
        QVERIFY2(qAbs(han - 10 * 96 / 72.0) < 0.6, qPrintable(QString::number(han)));
        QCOMPARE(report::textWidth(QStringLiteral("汉字"), QStringLiteral("宋体"), 10), 2 * han);
        const report::FontMetricsPx small = report::measureFont(QStringLiteral("宋体"), 10);
        const report::FontMetricsPx large = report::measureFont(QStringLiteral("宋体"), 20);
        QVERIFY(small.height >= 13);
        QVERIFY(large.height > small.height);
        QVERIFY(small.externalLeading >= 0);
        QVERIFY(small.maxCharWidth >= small.averageCharWidth);
        QVERIFY(report::textWidth(QStringLiteral("入库单"), QStringLiteral("黑体"), 10, 1) > 0);
    }

    void printedWidthsAreTheFontsOwn()
    {
        const QString song = QStringLiteral("宋体");
        // An ideograph is one em: 10 pt is 10/72 inch.
        QVERIFY(qAbs(report::printedWidth(QStringLiteral("汉"), song, 10) - 10 * 10000 / 72.0) < 1);
        // A digit is more than half an em, so 13 digits need more room than 13 half ems.
        const double digits = report::printedWidth(QStringLiteral("6901234567892"), song, 9);
        QVERIFY2(digits > 13 * 9 * 10000 / 144.0, qPrintable(QString::number(digits)));
        // A text is as wide as its characters, and widths scale with the size.
        QVERIFY(qAbs(report::printedWidth(QStringLiteral("P2026汉"), song, 9)
                     - report::printedWidth(QStringLiteral("P2026"), song, 9) - report::printedWidth(QStringLiteral("汉"), song, 9)) < 0.01);
        QVERIFY(qAbs(report::printedWidth(QStringLiteral("8cm*10cm"), song, 18) - 2 * report::printedWidth(QStringLiteral("8cm*10cm"), song, 9)) < 0.01);
        QVERIFY(report::printedWidth(QStringLiteral("8cm*10cm"), song, 9, 1) > report::printedWidth(QStringLiteral("8cm*10cm"), song, 9));
        QCOMPARE(report::printedWidth(QString(), song, 9), 0.0);
    }

    // The widths are those the text is painted with on a printer's resolution.
    void printedWidthsMatchThePaintedText()
    {
        QImage device(1, 1, QImage::Format_RGB32);
        device.setDotsPerMeterX(47244); // 1200 dpi
        device.setDotsPerMeterY(47244);
        QFont f(QStringLiteral("宋体"));
        f.setPointSizeF(9);
        f.setStyleStrategy(QFont::PreferNoShaping);
        const QString text = QStringLiteral("6901234567892 一次性使用无菌注射器 B2026-0315");
        const double painted = QFontMetricsF(f, &device).horizontalAdvance(text) * 10000 / 1200.0;
        const double printed = report::printedWidth(text, QStringLiteral("宋体"), 9);
        QVERIFY2(qAbs(painted - printed) < printed * 0.005, qPrintable(QStringLiteral("%1 %2").arg(painted).arg(printed)));
    }
};

CLGL_TEST(FontMeasureTest)
#include "FontMeasureTest.moc"
