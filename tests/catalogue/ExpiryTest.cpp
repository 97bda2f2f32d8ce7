/*
 * Drives the expiry windows Csyxq and Yxq and the zero-stock window Phwh through their buttons and
 * grids, then compares the grid, the yphb table, the recorded messages and the exported file with
 * what is expected. The tests have their own ProgramFolderFixture and put batches in before a
 * window is shown. Dates hang on a clock that init() fixes at kToday, so results do not change
 * with the day of the run. Replies to messages and folder choosers must be queued before the click
 * that asks for them, because click() returns only after the handler has run.
 */
#include "CatalogueTestSupport.h"
#include "PickTestSupport.h"
#include "support/Fixture.h"
#include "support/TestRegistry.h"
#include "state/Lifecycle.h"
#include "platform/db/PagedTableModel.h"
#include "catalogue/csyxq.h"
#include "catalogue/phwh.h"
#include "platform/db/SharedFilters.h"
#include "platform/db/TableUse.h"
#include "platform/ui/Clock.h"
#include "platform/ui/FolderChooser.h"
#include "platform/ui/Messages.h"
#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QTableView>

using namespace cattest;
using namespace picktest;

namespace {
// Literal values further down rest on this day: the export file name begins with 20240305, and d89
// and d90 fall on 2024-06-02 and 2024-06-03.
const QDate kToday(2024, 3, 5);

// Batch numbers tell the cases apart.
void fill(Database& db)
{
    // The order matters, since later checks address these rows by grid row and recno. The dates
    // sit on both sides of each limit: yesterday and today for expired, d89 and d90 for the 90
    // days.
    batch(db, QStringLiteral("0000000000001"), QStringLiteral("yesterday"), 1, kToday.addDays(-1));
    batch(db, QStringLiteral("0000000000001"), QStringLiteral("today"), 1, kToday);
    batch(db, QStringLiteral("0000000000002"), QStringLiteral("d89"), 1, kToday.addDays(89));
    batch(db, QStringLiteral("0000000000002"), QStringLiteral("d90"), 1, kToday.addDays(90));
    // A batch without a date must turn up in neither date search, so an empty date may not pass
    // for an early one.
    batch(db, QStringLiteral("0000000000003"), QStringLiteral("nodate"), 1, QDate());
    // With a date 400 days ahead, this batch can come into a result only through its bz note,
    // which begins with 退.
    batch(db, QStringLiteral("0000000000003"), QStringLiteral("returned"), 1, kToday.addDays(400),
          {{QStringLiteral("bz"), QStringLiteral("退  1.00盒")}});
    batch(db, QStringLiteral("0000000000004"), QStringLiteral("old"), 1, kToday.addDays(-30));
}

// Reads from top to bottom, so comparing the list checks the row order as well as which batches
// are there.
QStringList shownBatches(QTableView* grid, int column)
{
    QStringList out;
    for (int r = 0; r < grid->model()->rowCount(); ++r)
        out << grid->model()->index(r, column).data().toString();
    return out;
}
}

class ExpiryTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Filters and clock live outside the test object, so a test that stops at a failed check could
    // otherwise hand its filter on to the next one.
    void init()
    {
        Lifecycle::resetForTests();
        SharedFilters::instance().clearAll();
        Clock::setFixed(QDateTime(kToday, QTime(9, 0)));
    }
    // QtTest calls this after a failed test too, so kToday does not stay fixed for whatever runs
    // next in the process.
    void cleanup() { Clock::setFixed({}); }

    // A row names both window and button because the same button name does different work:
    // Command1 finds expired batches in Csyxq but returned ones in Yxq.
    void narrowings_data()
    {
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QStringList>("batches");
        QTest::newRow("csyxq expired") << false << "Command1" << "" << QStringList {"yesterday", "old"};
        // Today plus 90 days is itself outside: d89 is in, d90 is out, and batches that have
        // already expired count as well.
        QTest::newRow("csyxq 90 days") << false << "Command2" << "" << QStringList {"yesterday", "today", "d89", "old"};
        QTest::newRow("csyxq one goods, blanks round the code") << false << "Command3" << " 0000000000004 " << QStringList {"old"};
        // Twelve zeros begin every code in fill(), so the empty result shows that a code is not
        // matched by its beginning.
        QTest::newRow("csyxq twelve digits") << false << "Command3" << "000000000000" << QStringList();
        QTest::newRow("yxq expired") << true << "Command4" << "" << QStringList {"yesterday", "old"};
        QTest::newRow("yxq 90 days") << true << "Command5" << "" << QStringList {"yesterday", "today", "d89", "old"};
        QTest::newRow("yxq returned") << true << "Command1" << "" << QStringList {"returned"};
        // The batch named today has this code too but is left out: in Yxq the search by code keeps
        // to expired batches.
        QTest::newRow("yxq one goods") << true << "Command3" << "0000000000001" << QStringList {"yesterday"};
    }
    void narrowings()
    {
        QFETCH(bool, readOnly);
        QFETCH(QString, button);
        QFETCH(QString, code);
        QFETCH(QStringList, batches);
        ProgramFolderFixture fx;
        fill(fx.db());
        // The cast gives both branches one pointer type; the conditional operator does not look
        // for a common base class itself.
        std::unique_ptr<catalogue::ExpiryWindow> w(readOnly ? static_cast<catalogue::ExpiryWindow*>(new catalogue::Yxq) : new catalogue::Csyxq);
        w->show();
        auto* grid = child<QTableView>(w.get(), "grdYphb");
        QCOMPARE(grid->model()->rowCount(), 7);
        child<QLineEdit>(w.get(), "Text1")->setText(code);
        child<QPushButton>(w.get(), button.toUtf8().constData())->click();
        QCOMPARE(shownBatches(grid, readOnly ? 4 : 3), batches);
        // The narrowing is held under the table name outside the window, so close() has to take it
        // away or it would outlive the window.
        QVERIFY(SharedFilters::instance().has(QStringLiteral("yphb")));
        w->close();
        QVERIFY(!SharedFilters::instance().has(QStringLiteral("yphb")));
    }

    // No save button is pressed: an edit must be in yphb once editCell() returns. A date typed as
    // 25.01.31 is stored as 2025-01-31.
    void csyxqWritesAnEditAtOnce()
    {
        ProgramFolderFixture fx;
        fill(fx.db());
        catalogue::Csyxq w;
        w.show();
        auto* grid = child<QTableView>(&w, "grdYphb");
        QVERIFY(editCell(grid, 0, 4, QStringLiteral("25.01.31")));
        QCOMPARE(fx.db().scalar(QStringLiteral("SELECT ypyxq FROM yphb WHERE recno = 1")).toString(), QStringLiteral("2025-01-31"));
        QVERIFY(editCell(grid, 1, 2, QStringLiteral("7.5")));
        QCOMPARE(fx.db().scalar(QStringLiteral("SELECT ypsl FROM yphb WHERE recno = 2")).toDouble(), 7.5);
    }

    void yxqExportsWhatItShows()
    {
        ProgramFolderFixture fx;
        fill(fx.db());
        QTemporaryDir out;
        catalogue::Yxq w;
        w.show();
        // A failed QCOMPARE in here leaves only the lambda, not the test. The recorders are made
        // anew on each call, so first() and the prompt list belong to one export.
        const auto exportOnce = [&] {
            RecordingMessages rec;
            RecordingFolderChooser folders;
            rec.reply(MsgAnswer::Yes);
            folders.reply(out.path() + QLatin1Char('/'));
            child<QPushButton>(&w, "Command8")->click();
            QCOMPARE(rec.shown.first().text, QStringLiteral("是否已新建要生成的文件夹，如建好了请点是进入选择要生成的文件夹路径"));
            QCOMPARE(folders.prompts, QStringList {QStringLiteral("请选择要生成EXCEL报表的文件夹路径：")});
            QCOMPARE(rec.lastText(), QStringLiteral("已生成查询有效期表并保存在选择文件夹里。查看或编辑请打开你选择的文件夹即可看到药品盘点EXCEL报表，你可对报表进行修改成你所要的报表样式。"));
        };
        exportOnce();
        const QString file = out.path() + QStringLiteral("/20240305+查询有效期.xls");
        QVERIFY(QFileInfo::exists(file));
        const qint64 everything = QFileInfo(file).size();
        child<QPushButton>(&w, "Command1")->click();
        exportOnce();
        QVERIFY(QFileInfo(file).size() < everything);
        // Both exports fall on the same fixed day and share one file name, so the second must
        // replace the first.
        QCOMPARE(QDir(out.path()).entryList(QDir::Files).size(), 1);
    }

    // The chooser gets no reply and yields no folder. Yes starts the export, No to giving up
    // brings a second, longer prompt, and the last Yes ends it.
    void yxqExportGivenUp()
    {
        ProgramFolderFixture fx;
        QTemporaryDir out;
        catalogue::Yxq w;
        w.show();
        RecordingMessages rec;
        RecordingFolderChooser folders;
        rec.reply(MsgAnswer::Yes);
        rec.reply(MsgAnswer::No);
        rec.reply(MsgAnswer::Yes);
        child<QPushButton>(&w, "Command8")->click();
        QCOMPARE(rec.texts(), (QStringList {QStringLiteral("是否已新建要生成的文件夹，如建好了请点是进入选择要生成的文件夹路径"),
                                           QStringLiteral("您没有选择要生成的路径。\n是否要取消生成？"),
                                           QStringLiteral("您没有选择要生成的路径。\n是否要取消生成？")}));
        QCOMPARE(folders.prompts.size(), 2);
        QCOMPARE(folders.prompts[1], QStringLiteral("提示：要先新建生成文件夹然后再选择要生成的文件夹。\n建好了请选择要生成EXCEL报表文件夹路径："));
    }

    void zeroBatches()
    {
        ProgramFolderFixture fx;
        batch(fx.db(), QStringLiteral("0000000000001"), QStringLiteral("zero"), 0, kToday);
        batch(fx.db(), QStringLiteral("0000000000001"), QStringLiteral("minus"), -2, QDate());
        batch(fx.db(), QStringLiteral("0000000000002"), QStringLiteral("full"), 5, kToday);
        batch(fx.db(), QStringLiteral("0000000000003"), QStringLiteral("zero2"), 0, QDate());
        catalogue::Phwh w;
        w.show();
        auto* grid = child<QTableView>(&w, "grdYphb");
        QCOMPARE(grid->model()->rowCount(), 4);
        RecordingMessages rec;
        // Without a search the current row is the first; a batch that holds goods stays.
        grid->setCurrentIndex(grid->model()->index(2, 0));
        rec.reply(MsgAnswer::Yes);
        child<QPushButton>(&w, "Command12")->click();
        QCOMPARE(rec.texts(), (QStringList {QStringLiteral("是否确认删除当前记录？"), QStringLiteral("该批号仍有库存，不能删除！")}));
        QCOMPARE(fx.db().scalar(QStringLiteral("SELECT COUNT(*) FROM yphb")).toInt(), 4);

        child<QPushButton>(&w, "Command1")->click();
        // Quantities of 0 and below are kept, with or without a date; full, holding 5, drops out.
        QCOMPARE(shownBatches(grid, 4), (QStringList {"zero", "minus", "zero2"}));
        rec.clear();
        rec.reply(MsgAnswer::Yes);
        // One Yes removes both zero and zero2, though they belong to different goods; minus, at
        // -2, stays for the single deletion below.
        child<QPushButton>(&w, "Command2")->click();
        QCOMPARE(rec.texts(), (QStringList {QStringLiteral("是否确认删除当前记录？"), QStringLiteral("该药品批号删除成功。")}));
        QCOMPARE(shownBatches(grid, 4), QStringList {"minus"});
        rec.clear();
        rec.reply(MsgAnswer::Yes);
        grid->setCurrentIndex(grid->model()->index(0, 0));
        child<QPushButton>(&w, "Command12")->click();
        QCOMPARE(rec.lastText(), QStringLiteral("该药品批号删除成功。"));
        QCOMPARE(column(fx.db(), QStringLiteral("yphb"), QStringLiteral("ypph")), QStringList {QStringLiteral("full")});
        w.close();
        QVERIFY(!SharedFilters::instance().has(QStringLiteral("yphb")));
    }

    // Another Shared hold on yphb is enough to keep the window out. exec() must come back by
    // itself, or the test would hang.
    void zeroBatchesNeedTheTableAlone()
    {
        ProgramFolderFixture fx;
        TableUse other(TableUse::lockDirFor(fx.dir()), QStringLiteral("yphb"), TableUse::Mode::Shared);
        QVERIFY(other.acquire());
        RecordingMessages rec;
        catalogue::Phwh w;
        QCOMPARE(w.exec(), int(QDialog::Rejected));
        QCOMPARE(rec.texts(), QStringList {QString::fromUtf8(catalogue::kBatchesInUse)});
    }
};

CLGL_TEST(ExpiryTest)
#include "ExpiryTest.moc"
