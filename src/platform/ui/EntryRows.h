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
#include <memory>
#include <vector>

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
    EntryColumn m_column;
    Decimal m_number;
    QDate m_date;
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

private:
    friend class EntryRows;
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
    void clear(EntryRow& row, const QVariantMap& values = {}) const;
    // Row key ← source field, for each pair of the mapping.
    static void fill(EntryRow& row, const QVariantMap& source, const QList<QPair<QString, QString>>& mapping);
    // The sum of a number column over the rows that hold goods.
    Decimal total(const QString& key) const;

private:
    QWidget* m_parent;
    NameOf m_nameOf;
    QList<EntryColumn> m_columns;
    std::vector<std::unique_ptr<EntryRow>> m_rows;
};
