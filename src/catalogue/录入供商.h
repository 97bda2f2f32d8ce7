#pragma once
// 录入供商 初始数据库供应商信息: enters a new supplier with its opening payable
// amount; after each add the window closes and opens afresh with the next code.
#include "platform/ui/WorkWindow.h"
#include <QHash>

class QLineEdit;

namespace catalogue {

class Lrgs : public WorkWindow {
    Q_OBJECT
public:
    explicit Lrgs(QWidget* parent = nullptr);
    static QString codeName() { return QStringLiteral("录入供商"); }

private:
    QLineEdit* box(int n) const { return m_boxes.value(n); }
    void add();
    QHash<int, QLineEdit*> m_boxes;
};

}
