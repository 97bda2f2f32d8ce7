// clgl-bench post-receipt <dir>: posts 15-line receipts through the receipt posting
// service (commit included) and, interleaved, the same posting as bare prepared
// statements in one transaction; first with the movement ledger as generated
// (2,000,000 rows), then cut to 200,000 rows. Works on a copy of the database, so
// the program folder stays as generated.
#include "data/Install.h"
#include "BareSql.h"
#include "BenchOutput.h"
#include "data/Tables.h"
#include "platform/db/Database.h"
#include "platform/text/Decimal.h"
#include "platform/text/Text.h"
#include "receipts/ReceiptPosting.h"
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>
#include <random>

namespace {
using bench::say;

// Lines on each receipt. Each call of run() posts 10 warm-up and 60 timed receipts on each side,
// so 70 × 15 = 1050 lines a side.
constexpr int kLines = 15;
constexpr int kReceipts = 60;
constexpr int kWarmUp = 10;


// Gives the 13-digit code with leading zeros, so 7 becomes 0000000000007. The callers draw n
// between 1 and the number of rows in ypb.
QString goodsCode(int n)
{
    return QStringLiteral("%1").arg(n, 13, 10, QLatin1Char('0'));
}

// The same statements the posting makes, prepared once, without the program's layers.
class BarePosting {
public:
    // Prepares each statement once, before any timing. The value lists in post() must keep the
    // order of the placeholders written here, since binding goes by position.
    explicit BarePosting(Database& db)
        : m_db(db)
    {
        prepare(m_line, "INSERT INTO yprk (dh, rq, yk, ypbh, ypmc, yphl, yplb, ypgg, ypdw, ypsl, gjdj, xsj, ypph, ypbm, cs, "
                        "scrq, yxq, pzwh) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
        // The OR needs no brackets here because it is the whole condition. In m_batch below it is
        // followed by another AND and must be bracketed, or the batch number would restrict only
        // the second half.
        prepare(m_goods, "SELECT recno, ypsl, gjdj, yppy FROM ypb WHERE ypbh = ? OR (ypbh >= ' ' AND ypbh < '!' AND "
                         "trim(ypbh, ' ') = ?) ORDER BY recno LIMIT 1");
        prepare(m_stock, "UPDATE ypb SET ypsl = ypsl + ? WHERE recno = ?");
        prepare(m_prices, "UPDATE ypb SET zjjj = ?, gjdj = ?, xsj = ?, kcje = ? WHERE recno = ?");
        prepare(m_batch, "SELECT recno FROM yphb WHERE (ypbh = ? OR (ypbh >= ' ' AND ypbh < '!' AND trim(ypbh, ' ') = ?)) "
                         "AND trim(ypph, ' ') = ? ORDER BY recno LIMIT 1");
        prepare(m_batchAdd, "UPDATE yphb SET ypsl = ypsl + ?, gjdj = ?, yppy = ? WHERE recno = ?");
        prepare(m_batchNew, "INSERT INTO yphb (ypbh, ypmc, yppy, gjdj, ypsl, ypph, ypyxq) VALUES (?,?,?,?,?,?,?)");
        prepare(m_movement, "INSERT INTO jxc (录单时间, ypbh, 进货数量, 进货金额, 进退数量, 进退金额, 调拨数量, 调拨金额, "
                            "退货数量, 退货金额) VALUES (?,?,?,?,0,0,0,0,0,0)");
    }

    // Writes one receipt in a single transaction: first all yprk rows, then for each line the
    // goods' stock and prices, the batch and the movement. Lines go in order, so a second line of
    // the same goods starts from the stock and average left by the first.
    void post(const QString& dh, const receipts::ReceiptScreen& s, const QList<receipts::ReceiptLine>& lines)
    {
        // Movements carry the current date, the receipt lines the date from the screen.
        const QString today = QDate::currentDate().toString(Qt::ISODate);
        const QString day = s.date.toString(Qt::ISODate);
        m_db.exec(QStringLiteral("BEGIN IMMEDIATE"));
        for (const auto& l : lines)
            run(m_line, {dh, day, s.store, l.code, l.name, l.content, s.category, l.spec, l.unit, l.quantity.toDouble(),
                         l.price.toDouble(), (l.price * s.markup).toDouble(), l.batch, l.alias, l.maker,
                         l.produced.toString(Qt::ISODate), l.expiry.toString(Qt::ISODate), l.approval});
        for (const auto& l : lines) {
            run(m_goods, {l.code, l.code});
            // A code missing from ypb is passed over: its yprk row stands, but no batch or
            // movement is written.
            if (!m_goods.next())
                continue;
            const qint64 recno = m_goods.value(0).toLongLong();
            // Old stock and average are read before m_stock runs, because the new average needs
            // both as they were before this line.
            const Decimal oldStock = Decimal::fromVariant(m_goods.value(1)), oldAverage = Decimal::fromVariant(m_goods.value(2));
            const QString pinyin = m_goods.value(3).toString();
            m_goods.finish();
            const Decimal stock = oldStock + l.quantity;
            // Average weighted by quantity: 10 in stock at 2.00 plus 30 received at 4.00 gives (20
            // + 120) / 40 = 3.50. If the new stock is zero, say -5 plus 5, the division is
            // impossible and the receipt's price is taken.
            const Decimal average = stock.isZero() ? l.price : (oldStock * oldAverage + l.price * l.quantity) / stock;
            const Decimal price = average.rounded(2);
            run(m_stock, {l.quantity.toDouble(), recno});
            // zjjj gets this receipt's price and gjdj the rounded average. The sale price is
            // marked up from the unrounded average, so it is rounded once: 4.00 × 1.15 = 4.60. The
            // stock value uses the rounded average: 40 × 3.50 = 140.00.
            run(m_prices, {l.price.toDouble(), price.toDouble(), (average * s.markup).rounded(2).toDouble(),
                           (stock * price).rounded(2).toDouble(), recno});
            run(m_batch, {l.code, l.code, l.batch});
            // A known batch is topped up and takes over the latest price; otherwise a new one is
            // created. Where several rows match, the lowest recno is used.
            if (m_batch.next()) {
                // The recno is copied out before finish(), which discards the current row.
                const qint64 b = m_batch.value(0).toLongLong();
                m_batch.finish();
                run(m_batchAdd, {l.quantity.toDouble(), l.price.toDouble(), pinyin, b});
            } else {
                m_batch.finish();
                run(m_batchNew, {l.code, l.name, pinyin, l.price.toDouble(), l.quantity.toDouble(), l.batch,
                                 l.expiry.toString(Qt::ISODate)});
            }
            run(m_movement, {today, l.code, l.quantity.toDouble(), (l.quantity * l.price).rounded(2).toDouble()});
        }
        m_db.exec(QStringLiteral("COMMIT"));
    }

private:
    void prepare(QSqlQuery& q, const char* sql) { bench::prepare(m_db, q, QString::fromUtf8(sql)); }
    static void run(QSqlQuery& q, const QVariantList& binds) { bench::run(q, binds); }
    Database& m_db;
    QSqlQuery m_line, m_goods, m_stock, m_prices, m_batch, m_batchAdd, m_batchNew, m_movement;
};

// Total milliseconds over the timed receipts of one run, not averages; benchPostReceipt divides by
// kReceipts.
struct Result {
    double program = 0, bare = 0;
};

// Times both sides against the ledger as it stands. The rows posted here stay in db for the next
// call, and rng is taken by reference, so a second call continues the random sequence instead of
// repeating it.
Result run(Database& db, int goods, std::mt19937& rng)
{
    receipts::ReceiptPosting posting(db);
    BarePosting bare(db);
    const receipts::ReceiptScreen screen {QDate(2026, 3, 1), QStringLiteral("中心库"), QStringLiteral("西药"),
                                          Decimal::fromString(QStringLiteral("1.15"))};
    const auto lines = [&] {
        QList<receipts::ReceiptLine> out;
        for (int i = 1; i <= kLines; ++i) {
            receipts::ReceiptLine l;
            l.row = i;
            l.code = goodsCode(1 + int(rng() % unsigned(goods)));
            l.name = QStringLiteral("商品");
            l.unit = QStringLiteral("盒");
            l.quantity = Decimal(int(1 + rng() % 200u));
            // From 0.01 to 500.00, computed in decimal so that the cents are exact.
            l.price = Decimal::fromString(QString::number(1 + rng() % 50000u)) * Decimal::fromString(QStringLiteral("0.01"));
            // Just four batch numbers, B0 to B3, so repeated goods can meet an existing batch as
            // well as open a new one.
            l.batch = QStringLiteral("B%1").arg(rng() % 4u);
            l.expiry = QDate(2028, 3, 1);
            l.produced = QDate(2026, 3, 1);
            out << l;
        }
        return out;
    };
    Result r;
    QElapsedTimer t;
    // The first receipts only bring the pages they touch into the cache.
    for (int i = -kWarmUp; i < kReceipts; ++i) {
        auto number = posting.openNumber(); // the window's opening, not timed
        const auto programLines = lines();
        t.start();
        // Any truthy result means refusal and ends the benchmark, since the time of a refused
        // receipt would say nothing about posting.
        if (posting.postLines(*number, screen, programLines))
            throw DbError(QStringLiteral("posting refused"));
        if (i >= 0)
            r.program += double(t.nsecsElapsed()) / 1e6;

        const auto bareLines = lines();
        const QString dh = QStringLiteral("rk9%1").arg(i + kWarmUp, 9, 10, QLatin1Char('0'));
        t.start();
        bare.post(dh, screen, bareLines);
        if (i >= 0)
            r.bare += double(t.nsecsElapsed()) / 1e6;
    }
    return r;
}

}

// Measures the same posting twice on one copy of the database, first with the full movement ledger
// and then with it cut down. The large case has to come first, because the deleted rows are not
// brought back.
int benchPostReceipt(const QString& dir)
{
    data::registerSchema();
    const QString source = QDir(dir).filePath(QString::fromLatin1(data::kDatabaseFile));
    if (!QFile::exists(source)) {
        say(QStringLiteral("no database in %1; run clgl-bench generate first").arg(dir));
        return 1;
    }
    // A scratch folder beside the original, deleted together with the copy when work is destroyed.
    QTemporaryDir work(QDir(dir).filePath(QStringLiteral("bench-XXXXXX")));
    const QString file = work.filePath(QStringLiteral("cykdata.db"));
    if (!QFile::copy(source, file)) {
        say(QStringLiteral("cannot copy %1").arg(source));
        return 1;
    }
    Database db(QStringLiteral("bench-post"));
    db.open(file);
    const int goods = db.scalar(QStringLiteral("SELECT count(*) FROM ypb")).toInt();
    std::mt19937 rng(42);

    // Counted before the first run, so the figure printed is the ledger as generated, without the
    // rows the benchmark adds.
    const qint64 big = db.scalar(QStringLiteral("SELECT count(*) FROM jxc")).toLongLong();
    const Result atBig = run(db, goods, rng);
    // Keeps the recno values from the lowest to the lowest plus 199999, for example 1 to 200000.
    // Gaps in the numbering would leave fewer rows, so the real count is read again for the
    // output.
    db.exec(QStringLiteral("DELETE FROM jxc WHERE recno > (SELECT min(recno) FROM jxc) + 199999"));
    const qint64 small = db.scalar(QStringLiteral("SELECT count(*) FROM jxc")).toLongLong();
    const Result atSmall = run(db, goods, rng);

    const auto per = [](double ms) { return ms / kReceipts; };
    say(QStringLiteral("%1 movement rows: program %2 ms a receipt, bare SQL %3 ms")
            .arg(small).arg(per(atSmall.program), 0, 'f', 2).arg(per(atSmall.bare), 0, 'f', 2));
    say(QStringLiteral("%1 movement rows: program %2 ms a receipt, bare SQL %3 ms")
            .arg(big).arg(per(atBig.program), 0, 'f', 2).arg(per(atBig.bare), 0, 'f', 2));
    // A value near 1 means the cost of a receipt does not depend on the size of the ledger; a
    // value well above 1 means it grows with it.
    say(QStringLiteral("program per receipt at %1 / at %2 rows: %3")
            .arg(big).arg(small).arg(atBig.program / atSmall.program, 0, 'f', 2));
    // The closing ratio covers both ledger sizes together.
    const double program = atBig.program + atSmall.program, bareMs = atBig.bare + atSmall.bare;
    say(QStringLiteral("post-receipt: program %1 ms, bare SQL %2 ms, ratio %3")
            .arg(program, 0, 'f', 1).arg(bareMs, 0, 'f', 1).arg(program / bareMs, 0, 'f', 2));
    return 0;
}
