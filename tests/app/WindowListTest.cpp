/*
 * Checks the real window registration against the menus, the expected captions and the installed
 * report layouts. The shared registry is filled anew for each case; the cases then look up what
 * the menu bars and main-window pictures run, build each listed window by its code name, and load
 * and compile each named layout from a fresh program folder. Renaming a window, or moving it on or
 * off the menus, means changing the table here as well, since it states caption and menu place for
 * each code.
 */
#include "support/Fixture.h"
#include "support/TestRegistry.h"
#include "app/WindowRegistry.h"
#include "platform/report/Layout.h"
#include "platform/report/Renderer.h"
#include "platform/ui/Messages.h"
#include "shell/mainform.h"
#include "shell/memn.h"
#include <QDialog>
#include <QFile>
#include <QTest>
#include <memory>

using namespace Qt::StringLiterals;

namespace {
// What the menu bars and the main window's pictures run.
QStringList reachableCodes()
{
    // Bars come first, then pictures, and repeats are kept, so a window on both stands twice.
    // fromUtf8 matters because some code names are Chinese, such as 关于.
    QStringList codes;
    for (const Memn::Bar& bar : Memn::bars())
        codes << QString::fromUtf8(bar.code);
    // A picture may have no code. Without the null check it would add an empty string, which
    // everyBarAndPictureIsRegistered would then look up as a window.
    for (const MainForm::PictureButton& button : MainForm::buttons())
        if (button.code)
            codes << QString::fromUtf8(button.code);
    return codes;
}
}

// The windows as the program really registers them, not a test's stand-ins.
class WindowListTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        // The registry is one object for the whole process, so whatever an earlier test registered
        // goes first; otherwise its entries could hide a window the program does not register.
        WindowRegistry::instance().clear();
        registerAllWindows();
    }
    void cleanup() { WindowRegistry::instance().clear(); }

    // No bar and no picture ends in "该功能尚未提供。".
    void everyBarAndPictureIsRegistered()
    {
        // Collects all the gaps before comparing, so a failure is about the whole list and not the
        // first code; a code run by both a bar and a picture is listed once.
        QStringList missing;
        for (const QString& code : reachableCodes())
            if (!WindowRegistry::instance().has(code) && !missing.contains(code))
                missing << code;
        QCOMPARE(missing, QStringList());
    }

    void windowsOpenUnderTheirCodeName_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("caption");
        // Checked both ways: true for cgrk demands that a bar or picture runs it, false for djrk
        // that none does, so putting djrk on a menu fails its row until the flag is changed.
        QTest::addColumn<bool>("onMenu"); // on a menu bar or a main-window picture
        QTest::newRow("qxsz") << u"qxsz"_s << u"权限设置"_s << true;
        QTest::newRow("xzyh") << u"xzyh"_s << u"新增操作员"_s << true;
        QTest::newRow("yhwh") << u"yhwh"_s << u"用户维护"_s << true;
        QTest::newRow("ggmm") << u"ggmm"_s << u"更改密码"_s << true;
        QTest::newRow("qcsj") << u"qcsj"_s << u"删除数据"_s << true;
        QTest::newRow("xtcj") << u"xtcj"_s << u"系统重建"_s << true;
        QTest::newRow("sbdr") << u"sbdr"_s << u"上报数据导入窗口"_s << false;
        QTest::newRow("关于") << u"关于"_s << u"关于"_s << true;
        QTest::newRow("用户信息") << u"用户信息"_s << u"用户信息"_s << true;
        QTest::newRow("yk") << u"yk"_s << u"库别设置"_s << true;
        QTest::newRow("yh") << u"yh"_s << u"调出部门设置"_s << true;
        QTest::newRow("zl") << u"zl"_s << u"大类设置"_s << true;
        QTest::newRow("xl") << u"xl"_s << u"类别设置"_s << true;
        QTest::newRow("dw") << u"dw"_s << u"计量单位设置"_s << true;
        QTest::newRow("zljc") << u"zljc"_s << u"加成率的设置"_s << true;
        QTest::newRow("kc") << u"kc"_s << u"库存位置设置"_s << true;
        QTest::newRow("cs") << u"cs"_s << u"生产厂商设置"_s << true;
        QTest::newRow("yg") << u"yg"_s << u"员工信息维护"_s << true;
        QTest::newRow("gys") << u"gys"_s << u"供货商设置"_s << false;
        QTest::newRow("csypk") << u"csypk"_s << u"初始商品库(有强调需要批号和有效期管理用户可要求增加提示)"_s << true;
        QTest::newRow("录入供商") << u"录入供商"_s << u"初始数据库供应商信息"_s << true;
        QTest::newRow("供商信息") << u"供商信息"_s << u"供应商信息维护"_s << true;
        QTest::newRow("bgwh") << u"bgwh"_s << u"管理员表格商品信息维护窗口"_s << true;
        QTest::newRow("ygsp") << u"ygsp"_s << u"操作员表格商品信息维护窗口（给操作员对商品用表格式列出对商品信息维护用的）"_s << true;
        QTest::newRow("xy") << u"xy"_s << u"选择商品"_s << false;
        QTest::newRow("xyck") << u"xyck"_s << u"选择商品"_s << false;
        QTest::newRow("xyp") << u"xyp"_s << u"新增药品"_s << false;
        QTest::newRow("xyp1") << u"xyp1"_s << u"新增商品"_s << false;
        QTest::newRow("ypgl") << u"ypgl"_s << u"管理员商品维护"_s << true;
        QTest::newRow("ygypgl") << u"ygypgl"_s << u"操作员商品维护"_s << true;
        QTest::newRow("ypdj") << u"ypdj"_s << u"商品定价窗口"_s << false;
        QTest::newRow("csyxq") << u"csyxq"_s << u"查询有效期"_s << false;
        QTest::newRow("yxq") << u"yxq"_s << u"查询有效期"_s << false;
        QTest::newRow("phwh") << u"phwh"_s << u"商品批号为零删除窗口"_s << false;
        QTest::newRow("xzyp") << u"xzyp"_s << u"选择商品"_s << false;
        QTest::newRow("cgrk") << u"cgrk"_s << u"进货入库"_s << true;
        QTest::newRow("ypcg") << u"ypcg"_s << u"商品采购"_s << true;
        QTest::newRow("rkbb") << u"rkbb"_s << u"某时段所有供应商进货报表窗口"_s << true;
        QTest::newRow("供商付款") << u"供商付款"_s << u"供应商付款窗口"_s << true;
        QTest::newRow("供商往来") << u"供商往来"_s << u"供应商往来窗口"_s << true;
        QTest::newRow("jhln") << u"jhln"_s << u"进货浏览"_s << true;
        QTest::newRow("jhmx") << u"jhmx"_s << u"进货明细"_s << true;
        QTest::newRow("ckck") << u"ckck"_s << u"调拨窗口"_s << true;
        QTest::newRow("ckln") << u"ckln"_s << u"调拨浏览"_s << true;
        QTest::newRow("ckmx") << u"ckmx"_s << u"出库明细表"_s << true;
        QTest::newRow("yktk") << u"yktk"_s << u"调出部门退货"_s << true;
        QTest::newRow("yhthln") << u"yhthln"_s << u"退货浏览"_s << true;
        QTest::newRow("yhthmx") << u"yhthmx"_s << u"退货明细"_s << true;
        QTest::newRow("jhth") << u"jhth"_s << u"进货退货"_s << true;
        QTest::newRow("ykthln") << u"ykthln"_s << u"退货浏览"_s << true;
        QTest::newRow("ykthmx") << u"ykthmx"_s << u"进货退货明细"_s << true;
        QTest::newRow("bsyp") << u"bsyp"_s << u"报损窗口"_s << true;
        QTest::newRow("byyp") << u"byyp"_s << u"报溢窗口"_s << true;
        QTest::newRow("bsln") << u"bsln"_s << u"报损浏览"_s << true;
        QTest::newRow("bsmx") << u"bsmx"_s << u"报损明细"_s << true;
        QTest::newRow("byln") << u"byln"_s << u"报溢浏览"_s << true;
        QTest::newRow("bymx") << u"bymx"_s << u"报溢明细"_s << true;
        QTest::newRow("cgtj") << u"cgtj"_s << u"按库和类别入库统计"_s << true;
        QTest::newRow("cgthtj") << u"cgthtj"_s << u"采购退货统计"_s << true;
        QTest::newRow("tbtj") << u"tbtj"_s << u"调拨统计"_s << true;
        QTest::newRow("yhthtj") << u"yhthtj"_s << u"退货统计"_s << true;
        QTest::newRow("bstj") << u"bstj"_s << u"报损统计"_s << true;
        QTest::newRow("bytj") << u"bytj"_s << u"报溢统计"_s << true;
        QTest::newRow("jxc") << u"jxc"_s << u"进销存分类统计窗口"_s << true;
        QTest::newRow("jxchl") << u"jxchl"_s << u"进销存统计"_s << false;
        QTest::newRow("yptj") << u"yptj"_s << u"库存盘点"_s << true;
        QTest::newRow("mxpd") << u"mxpd"_s << u"按具体时段查具体商品进销明细及库存窗口"_s << true;
        QTest::newRow("rktj") << u"rktj"_s << u"查某段某供应商供应某商品入库查询"_s << true;
        QTest::newRow("kccs") << u"kccs"_s << u"库存查询(用于查询该库存尚存各批号库量及进价)"_s << true;
        QTest::newRow("djrk") << u"djrk"_s << u"进货入库（调拔或销售价不是按加成方式来定价的进货入库窗口）"_s << false;
    }

    // Each code name makes its own window; the ones only their name (or another
    // window) opens are on no bar and no picture.
    void windowsOpenUnderTheirCodeName()
    {
        QFETCH(QString, code);
        QFETCH(QString, caption);
        QFETCH(bool, onMenu);
        ProgramFolderFixture fx;
        fx.signInAs(u"管理员"_s);
        RecordingMessages messages;
        // Declared after the fixture and the recorder, so it is destroyed first, while both are
        // still there. The caller owns what create returns.
        std::unique_ptr<QDialog> window(WindowRegistry::instance().create(code));
        QVERIFY(window);
        // The object name has to equal the registry code. It catches a code bound to the wrong
        // window where the caption cannot, as xy, xyck and xzyp all read 选择商品.
        QCOMPARE(window->objectName(), code);
        QCOMPARE(window->windowTitle(), caption);
        QCOMPARE(reachableCodes().contains(code), onMenu);
        // Building a window must not raise a message. It is not shown here, so anything it might
        // say on being shown stays out of this check.
        QCOMPARE(messages.texts(), QStringList());
    }

    void layoutsAreInstalled_data()
    {
        QTest::addColumn<QString>("name");
        for (const char* name : {"rk", "rk1", "rk2", "ck", "ck1", "ck2", "tbtkd", "cgthd", "ypbsd", "ypbyd", "ypcgd",
                 "cgtj", "cgthtj", "tbtj", "yhthtj", "bstj", "bytj", "进销存报表", "进销汇总表", "kctj", "yppd"})
            QTest::newRow(name) << QString::fromUtf8(name);
    }

    // The installation puts every named layout in the program folder, readable.
    void layoutsAreInstalled()
    {
        QFETCH(QString, name);
        ProgramFolderFixture fx;
        // dir ends with a slash, so rk gives reports/rk.json below the program folder.
        const QString path = fx.dir() + u"reports/"_s + name + u".json"_s;
        QVERIFY2(QFile::exists(path), qPrintable(path));
        // Existence is checked first so that a missing file is reported by its path; compiling
        // then catches a file that is there but is no usable layout.
        QVERIFY(report::compile(report::load(path)) != nullptr);
    }
};

CLGL_TEST(WindowListTest)
#include "WindowListTest.moc"
