#pragma once
// csypk 初始商品库: creates goods items with their opening stock, their first
// batch row and, where new, their category pair.
#include "platform/text/Decimal.h"
#include "platform/ui/WorkWindow.h"
#include <QList>

class QLineEdit;
class QPushButton;
class CodeCombo;

namespace catalogue {

class Csypk : public WorkWindow {
    Q_OBJECT
public:
    explicit Csypk(QWidget* parent = nullptr);
    bool entering() const { return m_entering; }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    QLineEdit* box(int n) const { return m_boxes.value(n); }
    void fillFromLastGoods();
    void add();
    void save();
    bool checked();
    void write();
    void setEditable(bool editable);
    void codeLeft();
    // The derived boxes; each keeps its exact value, shown with two places.
    void salePrice();
    void amounts();
    void saleAmount();
    void setSale(const Decimal& d);

    QList<QLineEdit*> m_boxes; // index = the box's number
    QList<CodeCombo*> m_combos;
    QPushButton* m_first = nullptr;  // Command1
    QPushButton* m_second = nullptr; // Command2
    Decimal m_sale;                  // Text14
    Decimal m_stockValue;            // Text24
    bool m_entering = false;
};

}
