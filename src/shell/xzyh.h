#pragma once
// xzyh 新增操作员: adds an operator with a name, a password and no rights.
#include "platform/ui/WorkWindow.h"

class QLineEdit;
class QPushButton;

class Xzyh : public WorkWindow {
    Q_OBJECT
public:
    explicit Xzyh(QWidget* parent = nullptr);

private:
    void ok();

    QLineEdit* m_uid = nullptr;
    QLineEdit* m_pwd = nullptr;
};
