#pragma once
// yptj 库存盘点: the goods grid, the count of one storehouse and category with
// its kctj row, the two prints, the total stock value and the two exports.
#include "platform/ui/WorkWindow.h"

class DataGrid;
class PagedTableModel;
class QComboBox;
class QLabel;
class QPushButton;

namespace statistics {

class Yptj : public WorkWindow {
    Q_OBJECT
public:
    explicit Yptj(QWidget* parent = nullptr);
    ~Yptj() override;
    static QString codeName() { return QStringLiteral("yptj"); }
    PagedTableModel* model() const { return m_model; }

    void done(int result) override;

private:
    void count();
    void printCounts();
    void printSheet();
    void totalStock();
    void exportClass();
    void exportAll();

    QComboBox* m_store = nullptr;      // Combo1
    QComboBox* m_category = nullptr;   // Combo2
    DataGrid* m_grid = nullptr;        // Grid1
    PagedTableModel* m_model = nullptr;
    QLabel* m_result = nullptr;        // Label1
    QPushButton* m_printCounts = nullptr; // Command2
};

}
