#pragma once
// 供商付款 供应商付款窗口: a payment to the supplier shown, outside any receipt.
#include "platform/ui/WorkWindow.h"
#include <QList>

class QLineEdit;
class QPushButton;

namespace receipts {

class Gsfk : public WorkWindow {
    Q_OBJECT
public:
    explicit Gsfk(QWidget* parent = nullptr);
    static QString codeName() { return QStringLiteral("供商付款"); }
    // The gys row shown; -1 at the end position or with no suppliers.
    qint64 shownRecno() const;

private:
    void loadRows();
    void showPosition();
    void first();
    void previous();
    void next();
    void last();
    void pay();

    QList<QLineEdit*> m_boxes;
    QLineEdit* m_amount = nullptr; // Text1
    QList<qint64> m_rows;
    int m_pos = 0;            // m_rows.size() is the end position
    bool m_atBegin = false;   // a move back from the first row
};

}
