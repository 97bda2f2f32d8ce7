#pragma once
// Document numbers: a two-letter prefix and a ten-digit counter ("rk0000000001").
//
// A window takes one more than the highest header number of its kind, so a
// document left with lines but no header is resumed under its number. At its
// first posting, inside that posting's transaction, claim() keeps the number
// unless another copy of the program has used it since (a header, or lines that
// were not there at opening); then the number moves to the next one that no
// header and no line carries. Documents posted in one go take the next number
// past both tables at once (nextPastLines).
//
// A window holds its number while it is open: a lock file under locks/ beside the
// data folder, released when the last copy of the DocumentNumber goes (the window
// closes), when the program ends, or by the system after a crash. open() and a
// moving claim() pass over numbers that a live window of another copy holds, so
// that window's incomplete lines are never resumed by a second copy.
#include <QString>
#include <memory>
#include <optional>

class Database;

namespace data {

inline constexpr int kCounterDigits = 10;
inline constexpr qint64 kCounterLimit = 9999999999LL;
inline const char* kNumbersUsedUp = "单据编号已用完，无法再开新单据！";

// "rk" + value right-aligned in ten digits; nothing when the value has more digits.
std::optional<QString> formatNumber(const QString& prefix, qint64 value);
// The counter of a number: the leading digits of its last ten characters (0 for none).
qint64 counterOf(const QString& number);
// The highest counter in `table`.`field` (0 for an empty table); one max() query.
qint64 highestCounter(Database& db, const QString& table, const QString& field = QStringLiteral("dh"));

class DocumentNumber {
public:
    // One more than the highest header number; nothing when the counter has run out.
    static std::optional<DocumentNumber> open(Database& db, const QString& prefix, const QString& headerTable,
                                              const QString& lineTable);
    // One more than the highest number of headers or lines, for documents posted in one go.
    static std::optional<QString> nextPastLines(Database& db, const QString& prefix, const QString& headerTable,
                                                const QString& lineTable);

    const QString& number() const { return m_number; }
    bool claimed() const { return m_claimed; }
    // Call inside the first posting's transaction. Returns false when the number had
    // to move and the counter has run out; the number is then unchanged.
    bool claim(Database& db);
    // The number moved at the claim.
    bool moved() const { return m_moved; }
    // This window holds its number (false where no lock folder could be used).
    bool held() const;
    // Gives the number up (the window closes); copies share the hold.
    void release();

    class Hold;

private:
    bool holdNumber(const QString& lockDir, const QString& number);
    std::shared_ptr<Hold> m_hold;
    QString m_lockDir;
    QString m_prefix, m_header, m_lines, m_number;
    int m_linesAtOpen = 0;
    bool m_claimed = false;
    bool m_moved = false;
};

}
