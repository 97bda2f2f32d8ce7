#pragma once
// Two mover lists for choosing fields of a table and putting them in order:
// the fields still available on the left, the chosen ones on the right, whose
// order the user sets by dragging.
#include <QList>
#include <QString>
#include <QVariant>
#include <QWidget>

class QListWidget;
class QPushButton;
struct TableDef;

class FieldMoverList : public QWidget {
    Q_OBJECT
public:
    // One listed field: name, type letter, width, decimals.
    using FieldRow = QList<QVariant>;

    // Lists the fields of the named table (none when it is unknown).
    explicit FieldMoverList(const QString& table = QString(), QWidget* parent = nullptr);
    explicit FieldMoverList(const TableDef* table, QWidget* parent = nullptr);

    // Fills the source list afresh; memo fields are not offered.
    void fill(const TableDef* table);
    // The fields listed at the last fill, in the table's order.
    const QList<FieldRow>& fieldList() const { return m_fields; }
    // The names in the chosen list, in the order shown.
    QStringList chosen() const;

    static void selectAll(QListWidget* list);

    QListWidget* sourceList() const { return m_source; }
    QListWidget* selectedList() const { return m_selected; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    static void moveRows(QListWidget* from, QListWidget* to, bool onlySelected);
    static void moveCurrent(QListWidget* from, QListWidget* to);

    QListWidget* m_source = nullptr;
    QListWidget* m_selected = nullptr;
    QList<FieldRow> m_fields;
};
