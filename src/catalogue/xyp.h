#pragma once
// xyp 新增药品 / xyp1 新增商品: adds one goods item from inside a receipt and
// hands it back through the exchange variables. xyp1 is the variant without
// markup that also warns about possible duplicates and opens an empty batch.
#include "catalogue/GoodsUse.h"
#include "platform/ui/WorkWindow.h"
#include <QHash>

class QLineEdit;
class QPushButton;
class CodeCombo;

namespace catalogue {

class Xyp : public WorkWindow {
    Q_OBJECT
public:
    explicit Xyp(QWidget* parent = nullptr) : Xyp(false, parent) {}
    Xyp(bool plain, QWidget* parent);

    int exec() override;
    void reject() override; // 取消, also Esc

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    QLineEdit* box(int n) const { return m_boxes.value(n); }
    void prefill();
    void codeLeft();
    void duplicateLeft(int n);
    void keepFocus(QLineEdit* b);
    void salePrice();
    void add();
    bool checked();
    void write();
    void handBack();
    void reset();

    bool m_plain;
    bool m_returning = false;
    GoodsUse m_use {TableUse::Mode::Shared};
    QHash<int, QLineEdit*> m_boxes;
    QPushButton* m_add = nullptr;
    QPushButton* m_reset = nullptr;
    QPushButton* m_cancel = nullptr;
};

class Xyp1 : public Xyp {
    Q_OBJECT
public:
    explicit Xyp1(QWidget* parent = nullptr) : Xyp(true, parent) {}
};

}
