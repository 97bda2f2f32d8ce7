#pragma once
// A drop-down over one field of a code table, placed beside the text box it
// fills. Choosing an entry copies its value into that box; Enter on a typed
// text that is not in the list adds it to the table (the quick add).
#include <QComboBox>
#include <QStringList>
#include <QVariantMap>
#include <functional>

class Database;
class QLineEdit;

class CodeCombo : public QComboBox {
    Q_OBJECT
public:
    // Typed: the user may also type a value; Listed: only a choice from the list.
    enum Entry { Typed, Listed };
    explicit CodeCombo(QWidget* parent = nullptr);
    CodeCombo(Entry kind, QWidget* parent);

    // The list shows `fields` side by side (the first is the value) in stored order.
    void bind(Database& db, const QString& table, const QStringList& fields, const QList<int>& widths = {});
    void reload();

    // The box an entry's value is copied into when chosen.
    void setTarget(QLineEdit* box) { m_target = box; }

    // The row appended for a typed text; `refusal` gives the message that refuses
    // a text (empty: accepted). Without a row builder the box takes no new value.
    // With one, only a choice from the list (mouse or arrow keys) copies an entry
    // into the box beside; typing an entry's text does not.
    using RowFor = std::function<QVariantMap(const QString& typed)>;
    using Refusal = std::function<QString(const QString& typed)>;
    void setQuickAdd(RowFor rowFor, Refusal refusal = {});
    bool quickAddEnabled() const { return bool(m_rowFor); }
    // Runs the quick add under the owning window's error convention.
    using Runner = std::function<void(const std::function<void()>&)>;
    void setRunner(Runner runner) { m_runner = std::move(runner); }

    // The value of column `column` of list entry `row`.
    QString entry(int row, int column = 0) const;
    int entryCount() const { return count(); }

Q_SIGNALS:
    void chosen(int row);
    void added(const QString& value);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    bool enterPressed();
    void quickAdd();

    Database* m_db = nullptr;
    QString m_table;
    QStringList m_fields;
    QLineEdit* m_target = nullptr;
    RowFor m_rowFor;
    Refusal m_refusal;
    Runner m_runner;
};
