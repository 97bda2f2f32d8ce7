#include "platform/report/FontMeasure.h"
#include "support/TestRegistry.h"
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
};

CLGL_TEST(FontMeasureTest)
#include "FontMeasureTest.moc"
