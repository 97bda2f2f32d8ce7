#pragma once
// The entry rows of a document window: one row type, instantiated N times. A row
// knows its boxes by column key ("code", "quantity" ...) and each box carries the
// object name the window gives it; the window writes each handler once and
// connects it per row. A row is free while its code box is blank.
//
//   EntryRows rows(window, columns, {"pick", "delete"}, 15, nameOf);
//   for (EntryRow* r : rows.all()) window->on(r->box("code"), &EntryBox::left, [=] { lookup(*r); });
//   rows.addControls("unit", [](QWidget* p) { return new QComboBox(p); });
//   rows.firstFree(); rows.clear(*r); rows.fill(*r, goods, mapping); rows.total("amount");
//
// Windows whose rows may switch to a small unit (allocation, loss, overage) add the
// unit drop-down with addUnitSwitch() and fill rows with fillGoods(), which keeps
// one unit state per row: the same goods again leave the row's unit, prices,
// quantity and amounts; other goods return it to the stock unit. Readers ask the
// row (smallUnit(), inStockUnits()), never the boxes.
//
//   rows.setGoodsRule({"ypbh", {"unit", "sale", "price", "factor", "quantity", "amount"}, {"batch", "expiry"},
//                      {"quantity", "amount"}});
//   rows.addUnitSwitch({"unitChoice", "unit", "factor", {"sale", "price"}, {"quantity", "amount"},
//                       noGoodsText, noFactorText, [](const QString& t) { Messages::hint(t); },
//                       [=](EntryRow& r) { recompute(); r.box("quantity")->setFocus(); }}, units);
//   rows.fillGoods(*r, goods, mapping);  r->inStockUnits(r->number("quantity"));
#include "platform/text/Decimal.h"
#include <QDate>
#include <QHash>
#include <QLineEdit>
#include <QList>
#include <QPair>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <optional>
#include <memory>
#include <vector>

class EntryRow;

enum class EntryKind { Text, Number, Date };

struct EntryColumn {
    QString key;
    EntryKind kind = EntryKind::Text;
    bool shown = true;
    bool editable = false;
    int digits = 7;     // number boxes: integer digits that may be typed
    int places = 2;     // decimals typed and shown
    bool keptOnClear = false; // e.g. a production date that a clear leaves
};

// A date box the user types into refuses, where typed, text that is no date in
// the program's form.
inline const char* kNotADate = "日期格式不对，请按“年.月.日”录入，如26.03.05";

// The unit a row's quantity and unit prices count in: the goods' stock unit, or a
// small unit chosen in the row's drop-down, whose prices were divided by the factor.
struct RowUnit {
    bool small = false;
    QString name;   // the small unit chosen
    Decimal factor; // small units per stock unit
};

// The small-unit switch of a row, chosen in its unit drop-down.
struct UnitSwitch {
    QString controlKey = QStringLiteral("unitChoice"); // the drop-down (a row control)
    QString unitKey = QStringLiteral("unit");          // the stock unit's box: emptied
    QString factorKey = QStringLiteral("factor");      // the goods' factor dxbs: read
    QStringList priceKeys {QStringLiteral("sale"), QStringLiteral("price")}; // divided once
    QStringList zeroKeys {QStringLiteral("quantity"), QStringLiteral("amount")}; // start again at 0
    QString noGoodsText;  // the window's words for a switch on a row without goods
    QString noFactorText; // ... for goods whose factor is 0
    std::function<void(const QString& text)> refuse; // how the window shows a refusal
    std::function<void(EntryRow& row)> switched;     // after a switch (totals, focus)
    // A further choice in a small unit changes the unit the row counts in and sets the
    // zero keys to 0 again, dividing nothing; the drop-down stays open (loss, overage).
    bool rechoose = false;
    // The places the line table keeps the divided prices with (none: unrounded), so
    // that the row's amounts are those of the line it posts.
    std::optional<int> pricePlaces;
};

// What a fill from goods keeps or resets.
struct GoodsRule {
    QString sourceCode = QStringLiteral("ypbh"); // the goods' code in the source, when the mapping leaves the code box out
    QStringList keptForSameGoods; // unit, prices, factor, quantity, amounts: a fill of the same goods leaves them
    QStringList clearedForOtherGoods; // batch, expiry ...: emptied by a fill of other goods
    QStringList zeroedForOtherGoods;  // quantity, amounts: 0 after a fill of other goods
};

// A box that reports losing the focus and selects its text on getting it.
// A number box keeps the exact value the program wrote (shown rounded) or the
// user typed; a date box keeps its date.
class EntryBox : public QLineEdit {
    Q_OBJECT
public:
    EntryBox(const EntryColumn& column, QWidget* parent);
    const EntryColumn& column() const { return m_column; }

    Decimal number() const { return m_number; }
    void setNumber(const Decimal& value);
    QDate date() const { return m_date; }
    void setDate(const QDate& value);

Q_SIGNALS:
    void left();

protected:
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    // Enter goes on to the next box, as Tab does: a scanner ends its code with Enter.
    void keyPressEvent(QKeyEvent* e) override;

private:
    void refuseNoDate();
    EntryColumn m_column;
    Decimal m_number;
    QDate m_date;
    QDate m_dateOnEntry; // what a refused date goes back to
};

class EntryButton : public QPushButton {
    Q_OBJECT
public:
    using QPushButton::QPushButton;
Q_SIGNALS:
    void left();

protected:
    void focusOutEvent(QFocusEvent* e) override;
};

class EntryRow {
public:
    int number() const { return m_number; }
    EntryBox* box(const QString& key) const { return m_boxes.value(key); }
    EntryButton* button(const QString& key) const { return m_buttons.value(key); }
    QList<EntryBox*> boxes() const { return m_order; }
    // The row's other controls (a unit drop-down ...), added by EntryRows::addControls().
    template <class T = QWidget>
    T* control(const QString& key) const
    {
        return qobject_cast<T*>(m_controls.value(key));
    }

    QString text(const QString& key) const;
    void setText(const QString& key, const QString& value);
    Decimal number(const QString& key) const;
    void setNumber(const QString& key, const Decimal& value);
    QDate date(const QString& key) const;
    void setDate(const QString& key, const QDate& value);
    // By the column's kind: text, a number (Decimal, number or numeric text), a date.
    void set(const QString& key, const QVariant& value);

    bool isFree() const;

    // The row's unit state (stock unit unless switched).
    const RowUnit& unit() const { return m_unit; }
    bool smallUnit() const { return m_unit.small; }
    // A quantity of the row in stock units: divided by the factor for a small unit,
    // unrounded (each document rounds as its posting says).
    Decimal inStockUnits(const Decimal& quantity) const;

    // The code of the goods the last fillGoods() put into the row (trimmed); empty
    // after a clear.
    const QString& heldGoods() const { return m_held; }

private:
    friend class EntryRows;
    RowUnit m_unit;
    QString m_held;
    int m_number = 0;
    QString m_codeKey;
    QHash<QString, EntryBox*> m_boxes;
    QList<EntryBox*> m_order;
    QHash<QString, EntryButton*> m_buttons;
    QHash<QString, QWidget*> m_controls;
};

class EntryRows {
public:
    // nameOf(row, key) gives the object name of a box or button of a row (1-based).
    using NameOf = std::function<QString(int row, const QString& key)>;
    EntryRows(QWidget* parent, const QList<EntryColumn>& columns, const QStringList& buttonKeys, int count,
              const NameOf& nameOf, const QString& codeKey = QStringLiteral("code"));

    int count() const { return int(m_rows.size()); }
    EntryRow& row(int n) const { return *m_rows.at(size_t(n - 1)); }
    QList<EntryRow*> all() const;
    const QList<EntryColumn>& columns() const { return m_columns; }

    // One more control per row, made by `make` and named by nameOf.
    void addControls(const QString& key, const std::function<QWidget*(QWidget* parent)>& make);

    // The first row, in order, whose code box is blank; nullptr when all hold goods.
    // `from` and `to` narrow the search to a range of rows (a box that serves rows 8 to 15).
    EntryRow* firstFree(int from = 1, int to = 0) const;
    // Every box to its empty value (texts empty, numbers 0, dates empty), except the
    // columns kept on clear; `values` gives other values (an expiry of today ...).
    // The row's other controls are emptied too (drop-downs empty and enabled, boxes
    // empty, check boxes off) and its unit goes back to the stock unit.
    void clear(EntryRow& row, const QVariantMap& values = {}) const;
    // Row key ← source field, for each pair of the mapping.
    static void fill(EntryRow& row, const QVariantMap& source, const QList<QPair<QString, QString>>& mapping);
    // The sum of a number column over the rows that hold goods.
    Decimal total(const QString& key) const;

    // One unit drop-down per row (a row control under s.controlKey) listing `units`;
    // choosing an entry switches the row to that small unit.
    void addUnitSwitch(const UnitSwitch& s, const QStringList& units);
    // The switch: refused on a row without goods or with a factor of 0 or less (the
    // drop-down goes back to empty); otherwise the unit box is emptied, the zero
    // keys set to 0, the prices divided by the factor once, and the drop-down holds
    // the unit, disabled (open with rechoose), until the row is cleared or filled
    // with other goods.
    bool switchUnit(EntryRow& row, const QString& unit);
    // Back to the stock unit: the drop-down empty and enabled.
    void resetUnit(EntryRow& row) const;

    void setGoodsRule(const GoodsRule& rule) { m_goodsRule = rule; }
    // A fill from goods under the rule: the goods the row already holds leave its
    // unit state and the kept keys as they are; other goods return the row to the
    // stock unit, clear and zero what the rule says, then fill every pair.
    void fillGoods(EntryRow& row, const QVariantMap& source, const QList<QPair<QString, QString>>& mapping) const;

private:
    QWidget* m_parent;
    std::optional<UnitSwitch> m_unitSwitch;
    GoodsRule m_goodsRule;
    NameOf m_nameOf;
    QList<EntryColumn> m_columns;
    std::vector<std::unique_ptr<EntryRow>> m_rows;
};
