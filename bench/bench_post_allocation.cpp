// clgl-bench post-allocation <dir>: 15-line allocations, each line's batch chosen
// as the window chooses it, posted through the allocation posting service (commit
// included) and, interleaved, the same work as bare prepared statements in one
// transaction. Works on a copy of the database, so the program folder stays as
// generated.
#include "BareSql.h"
#include "BenchOutput.h"
#include "allocation/AllocationPosting.h"
#include "allocation/BatchChoice.h"
#include "data/Install.h"
#include "data/Tables.h"
#include "platform/db/Database.h"
#include "platform/text/Decimal.h"
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <random>

namespace {
using bench::say;

// Lines on each allocation. The main loop runs from -kWarmUp to kAllocations - 1, so each side
// posts 110 allocations, of which the last 100 count.
constexpr int kLines = 15;
constexpr int kAllocations = 100;
constexpr int kWarmUp = 10;

// Pads the number with zeros to 13 digits: 42 becomes 0000000000042.
QString goodsCode(int n)
{
    return QStringLiteral("%1").arg(n, 13, 10, QLatin1Char('0'));
}

// Finds a code stored exactly as given or with spaces around it. In byte order the range from ' '
// up to '!' holds just the strings that begin with a space, so trim is needed for those alone: '
// 123' lies in the range and trims to '123'. There are two placeholders, so the code is bound
// twice wherever this is used.
const char* kCodeMatch = "(ypbh = ? OR (ypbh >= ' ' AND ypbh < '!' AND trim(ypbh, ' ') = ?))";

// The same statements the choice and the posting make, prepared once, without the program's layers.
class BareAllocation {
public:
    // Preparing here, outside the timed part, leaves only binding and stepping to be measured. The
    // object keeps a reference to db and must not outlive it.
    explicit BareAllocation(Database& db)
        : m_db(db)
    {
        const QString match = QString::fromLatin1(kCodeMatch);
        // The choice looks at no more than the first five batches of the goods, in recno order.
        prepare(m_candidates, QStringLiteral("SELECT recno, ypph, ypyxq FROM yphb WHERE %1 ORDER BY recno LIMIT 5").arg(match));
        prepare(m_goods, QStringLiteral("SELECT recno, ypsl, gjdj FROM ypb WHERE %1 ORDER BY recno LIMIT 1").arg(match));
        prepare(m_numberHeaders, QStringLiteral("SELECT 1 FROM ckzb WHERE dh = ? LIMIT 1"));
        prepare(m_numberLines, QStringLiteral("SELECT count(*) FROM ckmx WHERE dh = ?"));
        prepare(m_line, QStringLiteral("INSERT INTO ckmx (dh, rq, yk, yh, yplb, ypbh, yppy, ypyxq, ypmc, ypgg, ypdw, yphl, gjdj, "
                                       "ypsl, xsj, ypph, dx, cs, pzwh) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"));
        prepare(m_stock, QStringLiteral("UPDATE ypb SET ypsl = ypsl - ? WHERE recno = ?"));
        prepare(m_value, QStringLiteral("UPDATE ypb SET kcje = ? WHERE recno = ?"));
        prepare(m_batch, QStringLiteral("SELECT recno FROM yphb WHERE recno = ? AND %1 AND trim(ypph, ' ') = ?").arg(match));
        prepare(m_batchTake, QStringLiteral("UPDATE yphb SET ypsl = ypsl - ? WHERE recno = ?"));
        prepare(m_movement, QStringLiteral("INSERT INTO jxc (录单时间, ypbh, 进货数量, 进货金额, 进退数量, 进退金额, 调拨数量, "
                                           "调拨金额, 退货数量, 退货金额) VALUES (?,?,0,0,0,0,?,?,0,0)"));
    }

    // Picks the batch that expires first. The first candidate is taken whatever its date; a later
    // one replaces it only with a valid date that is strictly earlier, or when the best so far has
    // none. With expiries none, 2027-05-01, 2026-12-01 and 2026-12-01 the third wins, as a tie
    // keeps the lower recno. Without candidates the default ChosenBatch comes back.
    allocation::ChosenBatch choose(const QString& code)
    {
        run(m_candidates, {code, code});
        allocation::ChosenBatch best;
        while (m_candidates.next()) {
            const QDate expiry = QDate::fromString(m_candidates.value(2).toString(), Qt::ISODate);
            if (best.recno == 0 || (expiry.isValid() && (!best.expiry.isValid() || expiry < best.expiry)))
                best = {m_candidates.value(0).toLongLong(), m_candidates.value(1).toString(), expiry};
        }
        m_candidates.finish();
        return best;
    }

    // Posts one allocation in a single transaction: the stock check over all lines, the two
    // lookups of the number, the ckmx rows, and then for each line the stock, its value, the batch
    // and the movement. Checking every line first means a shortage is found before anything is
    // written.
    void post(const QString& dh, const allocation::AllocationScreen& s, const QList<allocation::AllocationLine>& lines)
    {
        const QString today = QDate::currentDate().toString(Qt::ISODate);
        const QString day = s.date.toString(Qt::ISODate);
        // IMMEDIATE takes SQLite's write lock at the start, so no other connection can change the
        // stock between the check and the updates.
        m_db.exec(QStringLiteral("BEGIN IMMEDIATE"));
        // Sums the demand per code, because the same goods may stand on several lines. With 100 in
        // stock, lines of 60 and 50 each fit alone, but the second brings the sum to 110 and is
        // refused.
        QHash<QString, Decimal> taken;
        for (const auto& l : lines) {
            run(m_goods, {l.code, l.code});
            m_goods.next();
            if (Decimal::fromVariant(m_goods.value(1)) < (taken[l.code] += allocation::AllocationPosting::stockQuantity(l)))
                throw DbError(QStringLiteral("bare: short of stock"));
            m_goods.finish();
        }
        // The results of this and the next query are not used; they run so that the bare side
        // bears the cost of both lookups.
        run(m_numberHeaders, {dh});
        m_numberHeaders.finish();
        run(m_numberLines, {dh});
        m_numberLines.finish();
        for (const auto& l : lines)
            run(m_line, {dh, day, s.store, s.department, l.category, l.code, l.pinyin, l.expiry.toString(Qt::ISODate), l.name,
                         l.spec, l.unit, l.content, l.purchase.toDouble(), l.quantity.toDouble(), l.sale.toDouble(), l.batch,
                         l.smallUnit ? 0 : 1, l.maker, l.approval});
        for (const auto& l : lines) {
            const Decimal q = allocation::AllocationPosting::stockQuantity(l);
            // Stock is read again for each line, since an earlier line of the same allocation may
            // already have lowered it.
            run(m_goods, {l.code, l.code});
            m_goods.next();
            const qint64 recno = m_goods.value(0).toLongLong();
            // The remaining stock is worked out here for the value written below, while m_stock
            // subtracts q in SQL. From 1000000 less 20, at an average of 3.50, kcje becomes 999980
            // × 3.50 = 3499930.00.
            const Decimal stock = Decimal::fromVariant(m_goods.value(1)) - q;
            const Decimal average = Decimal::fromVariant(m_goods.value(2));
            m_goods.finish();
            run(m_stock, {q.toDouble(), recno});
            run(m_value, {(stock * average).rounded(2).toDouble(), recno});
            // Confirms that the chosen recno still belongs to this code and batch number. If no
            // row matches, no batch is reduced, but the goods' stock and the movement are still
            // written.
            run(m_batch, {l.batchRecno, l.code, l.code, l.batch});
            const bool found = m_batch.next();
            m_batch.finish();
            if (found)
                run(m_batchTake, {q.toDouble(), l.batchRecno});
            // The quantity is in stock units, while the amount uses the line's own quantity and
            // price: 30 small units at 0.35 give 10.50.
            run(m_movement, {today, l.code, q.toDouble(), (l.quantity * l.sale.rounded(4)).toDouble()});
        }
        m_db.exec(QStringLiteral("COMMIT"));
    }

private:
    void prepare(QSqlQuery& q, const QString& sql) { bench::prepare(m_db, q, sql); }
    static void run(QSqlQuery& q, const QVariantList& binds) { bench::run(q, binds); }
    Database& m_db;
    QSqlQuery m_candidates, m_goods, m_numberHeaders, m_numberLines, m_line, m_stock, m_value, m_batch, m_batchTake, m_movement;
};

}

// Copies the database, raises every stock, then posts one allocation through the program and one
// through BareAllocation in each round. Batch choice and commit are inside both timings; drawing
// the lines and opening the number are not.
int benchPostAllocation(const QString& dir)
{
    data::registerSchema();
    const QString source = QDir(dir).filePath(QString::fromLatin1(data::kDatabaseFile));
    if (!QFile::exists(source)) {
        say(QStringLiteral("no database in %1; run clgl-bench generate first").arg(dir));
        return 1;
    }
    // The scratch folder lies inside the program folder, so the copy is on the same volume as the
    // original. It is removed when work goes out of scope; db is declared later and is therefore
    // destroyed first.
    QTemporaryDir work(QDir(dir).filePath(QStringLiteral("bench-XXXXXX")));
    const QString file = work.filePath(QStringLiteral("cykdata.db"));
    if (!QFile::copy(source, file)) {
        say(QStringLiteral("cannot copy %1").arg(source));
        return 1;
    }
    Database db(QStringLiteral("bench-allocation"));
    db.open(file);
    // Enough stock that no allocation is refused.
    db.exec(QStringLiteral("UPDATE ypb SET ypsl = 1000000"));
    const int goods = db.scalar(QStringLiteral("SELECT count(*) FROM ypb")).toInt();
    // The fixed seed repeats the same sequence in every run of the benchmark. Both sides draw from
    // this one generator in turn, so their lines differ but follow the same distribution.
    std::mt19937 rng(42);

    allocation::AllocationPosting posting(db);
    BareAllocation bare(db);
    const allocation::AllocationScreen screen {QDate(2026, 3, 1), QStringLiteral("中心库"), QStringLiteral("内科")};
    // Every third line in the small unit (factor 10).
    const auto lines = [&] {
        QList<allocation::AllocationLine> out;
        for (int i = 1; i <= kLines; ++i) {
            allocation::AllocationLine l;
            l.row = i;
            l.code = goodsCode(1 + int(rng() % unsigned(goods)));
            l.name = QStringLiteral("商品");
            l.smallUnit = i % 3 == 0;
            l.factor = Decimal(10);
            l.unit = l.smallUnit ? QStringLiteral("片") : QStringLiteral("盒");
            // From 1 to 200. Even if all 220 allocations of 15 lines drew the same goods at the
            // full 200, they would take 660,000, below the 1,000,000 set above.
            l.quantity = Decimal(int(1 + rng() % 200u));
            // Built in decimal to avoid binary rounding: 12345 × 0.01 is exactly 123.45. Prices
            // run from 0.01 to 500.00.
            l.sale = Decimal::fromString(QString::number(1 + rng() % 50000u)) * Decimal::fromString(QStringLiteral("0.01"));
            l.purchase = l.sale * Decimal::fromString(QStringLiteral("0.8"));
            if (l.smallUnit) {
                // A small-unit line carries the price of one small unit: 123.45 for the whole unit
                // becomes 12.345.
                l.sale = l.sale / l.factor;
                l.purchase = l.purchase / l.factor;
            }
            out << l;
        }
        return out;
    };
    double program = 0, bareMs = 0;
    QElapsedTimer t;
    // The first allocations only bring the pages they touch into the cache.
    for (int i = -kWarmUp; i < kAllocations; ++i) {
        auto number = posting.openNumber(); // the window's opening, not timed
        auto programLines = lines();
        t.start();
        // Choosing the batches belongs to the timed work, as it does with bare.choose below.
        for (auto& l : programLines) {
            const allocation::ChosenBatch b = allocation::choosebatch(db, l.code);
            l.batch = b.batch;
            l.expiry = b.expiry;
            l.batchRecno = b.recno;
        }
        // A truthy result is a refusal. The benchmark stops there, because a refused posting would
        // be timed for less work.
        if (posting.postLines(*number, screen, programLines))
            throw DbError(QStringLiteral("posting refused"));
        if (i >= 0)
            program += double(t.nsecsElapsed()) / 1e6;

        auto bareLines = lines();
        // The offset keeps the counter from going negative in the warm-up: i = -10 gives
        // ck9000000000 and i = 0 gives ck9000000010.
        const QString dh = QStringLiteral("ck9%1").arg(i + kWarmUp, 9, 10, QLatin1Char('0'));
        t.start();
        for (auto& l : bareLines) {
            const allocation::ChosenBatch b = bare.choose(l.code);
            l.batch = b.batch;
            l.expiry = b.expiry;
            l.batchRecno = b.recno;
        }
        bare.post(dh, screen, bareLines);
        if (i >= 0)
            bareMs += double(t.nsecsElapsed()) / 1e6;
    }
    say(QStringLiteral("%1 allocations of %2 lines: program %3 ms an allocation, bare SQL %4 ms")
            .arg(kAllocations).arg(kLines).arg(program / kAllocations, 0, 'f', 2).arg(bareMs / kAllocations, 0, 'f', 2));
    // Totals over the timed allocations, whereas the line above gives averages. A ratio above 1 is
    // what the program's layers add.
    say(QStringLiteral("post-allocation: program %1 ms, bare SQL %2 ms, ratio %3")
            .arg(program, 0, 'f', 1).arg(bareMs, 0, 'f', 1).arg(program / bareMs, 0, 'f', 2));
    return 0;
}
