#pragma once
// xy / xyck 选择商品: the goods pick-lists of the receipt windows (xy) and of
// the outgoing documents (xyck). The caller reads the exchange variables after
// the window has closed.
#include "catalogue/GoodsPick.h"
#include "catalogue/GoodsUse.h"
#include "platform/ui/WorkWindow.h"

class QLineEdit;
class PagedTableModel;
class QTableView;
class CodeCombo;

namespace catalogue {

class Xy : public WorkWindow {
    Q_OBJECT
public:
    explicit Xy(QWidget* parent = nullptr) : Xy(PickKind::Receipt, parent) {}
    Xy(PickKind kind, QWidget* parent);
    ~Xy() override;

    int exec() override;
    PagedTableModel* rows() const { return m_rows; }

protected:
    void done(int result) override;

private:
    void classChosen(CodeCombo* combo, QLineEdit* box, const QString& field, int row);
    void textEdited(QLineEdit* box, const QString& field);
    void redraw();
    void picked(int row);

    PickKind m_kind;
    GoodsUse m_use {TableUse::Mode::Shared};
    PagedTableModel* m_rows = nullptr;
    QTableView* m_grid = nullptr;
};

class Xyck : public Xy {
    Q_OBJECT
public:
    explicit Xyck(QWidget* parent = nullptr) : Xy(PickKind::Outgoing, parent) {}
};

}
