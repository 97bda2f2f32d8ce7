#pragma once
// The goods record windows (ypgl, ygypgl, and the pricing window ypdj): one
// goods item at a time through the change buffer, locked until the edit button,
// navigation in stored order within the window's restriction.
#include "catalogue/GoodsUse.h"
#include "platform/db/Predicate.h"
#include "platform/text/Decimal.h"
#include "platform/ui/BoundRecordWindow.h"
#include <QHash>

class QLineEdit;
class QPushButton;
class QGridLayout;
class QHBoxLayout;
class CodeCombo;

namespace catalogue {

class GoodsRecord : public BoundRecordWindow {
    Q_OBJECT
public:
    enum class Kind { Admin, Operator, Pricing };
    GoodsRecord(Kind kind, QWidget* parent);

    int exec() override;
    QLineEdit* box(const QString& field) const { return m_boxes.value(field); }

protected:
    void setEditing(bool editing) override;
    QString refusal() override;
    void done(int result) override;

    // The restriction of the rows walked, made afresh before every move.
    virtual Predicate restriction() const { return m_restriction ? m_restriction() : Predicate(); }
    void setRestriction(std::function<Predicate()> r) { m_restriction = std::move(r); }
    void reread() { readRows(restriction()); }

    // A value the window sets: shown with the box's places, held exactly.
    void setHeld(const QString& field, const Decimal& value);
    Decimal number(const QString& field) const;

    // Hooks for the pricing window.
    virtual bool commitAll();
    virtual void removeMore(const QString&) {}
    virtual void discardMore() {}
    virtual void shownChanged() {}

    QGridLayout* form() const { return m_form; }
    QHBoxLayout* buttons() const { return m_buttonRow; }
    Kind kind() const { return m_kind; }
    QPushButton* m_edit = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_remove = nullptr;
    QPushButton* m_exit = nullptr;

private:
    void toggle();
    void save();
    void removeShown();
    void searchEdited(const QString& typed);
    void arithmetic(const QString& field);

    Kind m_kind;
    GoodsUse m_use;
    QHash<QString, QLineEdit*> m_boxes;
    QList<CodeCombo*> m_lists;
    std::function<Predicate()> m_restriction;
    QGridLayout* m_form = nullptr;
    QHBoxLayout* m_buttonRow = nullptr;
    bool m_opened = false;
};

}
