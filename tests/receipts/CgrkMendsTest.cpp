// The receipt window's faults found in use, each mended: the supplier comes only
// from the chosen entry, a failed completion stays completable, new goods from an
// unknown code fill the row, and two copies never share an open number.
#include "support/CgrkDriver.h"
#include "support/Fixture.h"
#include "support/TestRegistry.h"
#include "state/AppState.h"
#include "state/Lifecycle.h"
#include "data/Install.h"
#include "data/Tables.h"
#include "platform/db/SharedFilters.h"
#include "platform/ui/Clock.h"
#include "platform/ui/Messages.h"
#include <QProcess>
#include <QTest>

using namespace docsupport;

namespace {
const QString kComplete = QStringLiteral("如本批进货全部录入完成点击是按钮，点否按钮前面录入商品信息已保存并清空界面继续录入未录商品!");
const QString kDone = QStringLiteral("本次进货录入成功!");
const char* kCopyDir = "CLGL_CGRK_COPY";

int count(Database& db, const QString& sql, const QVariantList& binds = {})
{
    return db.scalar(sql, binds).toInt();
}
QString money(Database& db, const QString& sql, const QVariantList& binds = {})
{
    return dec(db.scalar(sql, binds)).toString();
}
QString balanceOf(Database& db, const char* supplier)
{
    return money(db, QStringLiteral("SELECT 应付余额 FROM gys WHERE 供商编号 = ?"), {QString::fromLatin1(supplier)});
}
QStringList linesOf(Database& db, const QString& dh)
{
    QStringList out;
    for (const QVariantMap& r : db.rows(QStringLiteral("SELECT ypbh FROM yprk WHERE dh = ? ORDER BY recno"), {dh}))
        out << r.value(QStringLiteral("ypbh")).toString();
    return out;
}

// Answers like RecordingMessages, and runs a step when the completion question comes.
class QuestionHook : public RecordingMessages {
public:
    std::function<void()> atQuestion;
    MsgAnswer show(const MessageSpec& spec) override
    {
        if (spec.text == kComplete && atQuestion)
            atQuestion();
        return RecordingMessages::show(spec);
    }
};
}

class CgrkMendsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        Lifecycle::resetForTests();
        exchange().clearAll();
        SharedFilters::instance().clearAll();
        Clock::setFixed(QDateTime(QDate(2026, 3, 5), QTime(9, 0)));
    }
    void cleanup() { Clock::setFixed({}); }

    // Choose 000001, then type 000002: no supplier is chosen, and nothing is charged.
    void supplierOnlyFromTheChosenEntry()
    {
        ProgramFolderFixture fx;
        smallCatalogue(fx.db());
        CgrkWindow w;
        w.header();
        w.line(1, code(1), QStringLiteral("2"), QStringLiteral("3"));
        retype(child<CodeCombo>(&w.w, QStringLiteral("Combo21"))->lineEdit(), QStringLiteral("000002"));
        QVERIFY(w.text(249)->text().isEmpty());
        RecordingMessages rec;
        rec.reply(MsgAnswer::Yes);
        QTest::mouseClick(w.command(1), Qt::LeftButton);
        QCOMPARE(rec.texts(), QStringList {QStringLiteral("请选择供应商")});
        QCOMPARE(count(fx.db(), QStringLiteral("SELECT count(*) FROM yprk")), 0);
        QCOMPARE(balanceOf(fx.db(), "000001"), QStringLiteral("100"));
        QCOMPARE(balanceOf(fx.db(), "000002"), QStringLiteral("7"));
        // Chosen from the list, the supplier the header names is the one charged.
        choose(&w.w, "Combo21", QStringLiteral("000002"));
        rec.clear();
        rec.reply(MsgAnswer::Yes);
        QTest::mouseClick(w.command(1), Qt::LeftButton);
        QCOMPARE(rec.texts(), (QStringList {kComplete, kDone}));
        QCOMPARE(fx.db().scalar(QStringLiteral("SELECT gys FROM jhzb")).toString(), QStringLiteral("乙供商"));
        QCOMPARE(fx.db().scalar(QStringLiteral("SELECT 供应商 FROM 供商往来")).toString(), QStringLiteral("乙供商"));
        QCOMPARE(balanceOf(fx.db(), "000001"), QStringLiteral("100"));
        QCOMPARE(balanceOf(fx.db(), "000002"), QStringLiteral("13"));
    }

    // A completion that fails (an error, the database busy) leaves the receipt completable.
    void failedCompletionStaysCompletable_data()
    {
        QTest::addColumn<bool>("busy");
        QTest::newRow("an error") << false;
        QTest::newRow("another copy writing") << true;
    }
    void failedCompletionStaysCompletable()
    {
        QFETCH(bool, busy);
        ProgramFolderFixture fx;
        smallCatalogue(fx.db());
        Database other(QStringLiteral("another-copy"));
        other.open(fx.dir() + data::kDatabaseFile);
        CgrkWindow w;
        w.header();
        w.line(1, code(1), QStringLiteral("2"), QStringLiteral("3"));
        QuestionHook rec;
        rec.reply(MsgAnswer::Yes);
        rec.atQuestion = [&] {
            if (busy)
                other.begin(); // holds the write lock until rolled back
            else // a balance that would no longer fit its field makes the completion fail
                other.exec(QStringLiteral("UPDATE gys SET 应付余额 = 99999999999 WHERE 供商编号 = '000001'"));
        };
        QTest::mouseClick(w.command(1), Qt::LeftButton);
        QCOMPARE(rec.shown.size(), 2);
        QCOMPARE(rec.shown.first().text, kComplete);
        QVERIFY(rec.shown.last().text != kDone);
        if (busy)
            other.rollback();
        else
            other.exec(QStringLiteral("UPDATE gys SET 应付余额 = 100 WHERE 供商编号 = '000001'"));
        QCOMPARE(count(fx.db(), QStringLiteral("SELECT count(*) FROM jhzb")), 0);
        QCOMPARE(count(fx.db(), QStringLiteral("SELECT count(*) FROM yprk")), 1);
        QVERIFY(w.row(1).isFree());
        // The empty screen completes the lines already posted.
        rec.atQuestion = {};
        rec.clear();
        rec.reply(MsgAnswer::Yes);
        QTest::mouseClick(w.command(1), Qt::LeftButton);
        QCOMPARE(rec.texts(), (QStringList {kComplete, kDone}));
        QCOMPARE(money(fx.db(), QStringLiteral("SELECT jhje FROM jhzb")), QStringLiteral("6"));
        QCOMPARE(balanceOf(fx.db(), "000001"), QStringLiteral("106"));
    }

    // The new-goods window creates the item of an unknown code: the row is filled from it.
    void newGoodsFromAnUnknownCodeFillRow()
    {
        ProgramFolderFixture fx;
        smallCatalogue(fx.db());
        StandIns standIns;
        standIns.act(QStringLiteral("xyp")) = [&] {
            addGoods(fx.db(), {code(9), QStringLiteral("新品"), QStringLiteral("西药"), QStringLiteral("XP"), 0, 0, 4, 5});
            pickGoods(fx.db(), code(9));
        };
        RecordingMessages rec;
        CgrkWindow w;
        w.header();
        w.typeCode(1, code(9));
        QCOMPARE(rec.texts(), QStringList {QStringLiteral("数据库中没有该品，您录入可能是新货，请先录入")});
        QCOMPARE(standIns.opened(QStringLiteral("xyp")), 1);
        QCOMPARE(w.row(1).text(QStringLiteral("name")), QStringLiteral("新品"));
        QCOMPARE(w.row(1).text(QStringLiteral("unit")), QStringLiteral("盒"));
        QCOMPARE(w.row(1).text(QStringLiteral("spec")), QStringLiteral("10g"));
        QCOMPARE(w.row(1).text(QStringLiteral("price")), QStringLiteral("4.00"));
        w.quantity(1, QStringLiteral("2"));
        rec.clear();
        rec.reply(MsgAnswer::No);
        QTest::mouseClick(w.command(1), Qt::LeftButton);
        QCOMPARE(rec.texts(), QStringList {kComplete});
        const QVariantMap line = fx.db().rows(QStringLiteral("SELECT * FROM yprk")).value(0);
        QCOMPARE(line.value(QStringLiteral("ypmc")).toString(), QStringLiteral("新品"));
        QCOMPARE(line.value(QStringLiteral("ypdw")).toString(), QStringLiteral("盒"));
        QCOMPARE(line.value(QStringLiteral("ypgg")).toString(), QStringLiteral("10g"));
        // Given up in the new-goods window: the row keeps only the code and a save refuses it.
        standIns.act(QStringLiteral("xyp")) = [] { declinePick(); };
        w.typeCode(1, QStringLiteral("999"));
        QVERIFY(w.row(1).text(QStringLiteral("name")).isEmpty());
    }

    // The goods the row holds, looked up again, keep the price and quantity typed.
    void sameGoodsAgainKeepWhatWasTyped()
    {
        ProgramFolderFixture fx;
        smallCatalogue(fx.db());
        CgrkWindow w;
        w.header();
        w.line(1, code(1), QStringLiteral("3"), QStringLiteral("7"));
        w.typeCode(1, code(1));
        QCOMPARE(w.row(1).number(QStringLiteral("price")).toString(), QStringLiteral("7"));
        QCOMPARE(w.row(1).number(QStringLiteral("quantity")).toString(), QStringLiteral("3"));
        QCOMPARE(w.row(1).text(QStringLiteral("amount")), QStringLiteral("21.00"));
        QCOMPARE(w.text(129)->text(), QStringLiteral("21.00"));
        // Other goods start the row again.
        w.typeCode(1, code(2));
        QCOMPARE(w.row(1).text(QStringLiteral("name")), QStringLiteral("大黄"));
        QCOMPARE(w.row(1).text(QStringLiteral("price")), QStringLiteral("3.00"));
        QVERIFY(w.row(1).number(QStringLiteral("quantity")).isZero());
        QCOMPARE(w.text(129)->text(), QStringLiteral("0.00"));
    }

    // A live window holds its number; the next window takes the next one; a
    // number whose window is gone is resumed.
    void openWindowHoldsItsNumber()
    {
        ProgramFolderFixture fx;
        smallCatalogue(fx.db());
        auto a = std::make_unique<CgrkWindow>();
        a->header();
        a->line(1, code(1), QStringLiteral("1"), QStringLiteral("2"));
        {
            RecordingMessages rec;
            rec.reply(MsgAnswer::No);
            QTest::mouseClick(a->command(1), Qt::LeftButton);
        }
        {
            CgrkWindow b;
            QCOMPARE(b.w.number(), QStringLiteral("rk0000000002"));
        }
        a->w.reject();
        a.reset();
        CgrkWindow c;
        QCOMPARE(c.w.number(), QStringLiteral("rk0000000001"));
    }

    // Two processes on one data folder: copy A posts a screen and answers No; copy B
    // opens; both complete, each under its own number, lines and supplier.
    void twoCopiesTwoReceipts()
    {
        ProgramFolderFixture fx;
        smallCatalogue(fx.db());
        CgrkWindow a;
        a.header();
        a.line(1, code(1), QStringLiteral("2"), QStringLiteral("3"));
        RecordingMessages rec;
        rec.reply(MsgAnswer::No);
        QTest::mouseClick(a.command(1), Qt::LeftButton);
        QCOMPARE(a.w.number(), QStringLiteral("rk0000000001"));

        QProcess copyB;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kCopyDir), fx.dir());
        copyB.setProcessEnvironment(env);
        copyB.setProcessChannelMode(QProcess::MergedChannels);
        copyB.start(QCoreApplication::applicationFilePath(), {QStringLiteral("-only"), QStringLiteral("CgrkCopyProbe")});
        QVERIFY(copyB.waitForFinished(40000));
        const QString out = QString::fromUtf8(copyB.readAll());
        QVERIFY2(copyB.exitCode() == 0, qPrintable(out));
        QVERIFY2(out.contains(QStringLiteral("copy B: rk0000000002")), qPrintable(out));

        a.line(1, code(3), QStringLiteral("1"), QStringLiteral("2"));
        rec.clear();
        rec.reply(MsgAnswer::Yes);
        QTest::mouseClick(a.command(1), Qt::LeftButton);
        QCOMPARE(rec.texts(), (QStringList {kComplete, kDone}));

        QCOMPARE(linesOf(fx.db(), QStringLiteral("rk0000000001")), (QStringList {code(1), code(3)}));
        QCOMPARE(linesOf(fx.db(), QStringLiteral("rk0000000002")), QStringList {code(2)});
        QCOMPARE(fx.db().scalar(QStringLiteral("SELECT gys FROM jhzb WHERE dh = 'rk0000000001'")).toString(), QStringLiteral("甲供商"));
        QCOMPARE(fx.db().scalar(QStringLiteral("SELECT gys FROM jhzb WHERE dh = 'rk0000000002'")).toString(), QStringLiteral("乙供商"));
        QCOMPARE(money(fx.db(), QStringLiteral("SELECT jhje FROM jhzb WHERE dh = 'rk0000000001'")), QStringLiteral("8"));
        QCOMPARE(money(fx.db(), QStringLiteral("SELECT jhje FROM jhzb WHERE dh = 'rk0000000002'")), QStringLiteral("3"));
        QCOMPARE(balanceOf(fx.db(), "000001"), QStringLiteral("108"));
        QCOMPARE(balanceOf(fx.db(), "000002"), QStringLiteral("10"));
    }
};

// Copy B of twoCopiesTwoReceipts, in its own process over copy A's program folder.
class CgrkCopyProbe : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void copyB()
    {
        const QString dir = qEnvironmentVariable(kCopyDir);
        if (dir.isEmpty())
            QSKIP("runs only as the second copy of CgrkMendsTest");
        data::registerSchema();
        Database::shared().close();
        Database::shared().open(dir + data::kDatabaseFile);
        appState().resetForStart(dir);
        {
            CgrkWindow b;
            std::printf("copy B: %s\n", qPrintable(b.w.number()));
            std::fflush(stdout);
            b.header();
            choose(&b.w, "Combo21", QStringLiteral("000002"));
            b.line(1, code(2), QStringLiteral("1"), QStringLiteral("3"));
            RecordingMessages rec;
            rec.reply(MsgAnswer::Yes);
            QTest::mouseClick(b.command(1), Qt::LeftButton);
            QCOMPARE(rec.texts(), (QStringList {kComplete, kDone}));
            b.w.reject();
        }
        Database::shared().close();
    }
};

CLGL_TEST(CgrkMendsTest)
CLGL_TEST(CgrkCopyProbe)
#include "CgrkMendsTest.moc"
