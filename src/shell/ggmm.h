#pragma once
// ggmm 更改密码: the signed-in operator changes his own password.
#include "platform/ui/WorkWindow.h"

class QKeyEvent;
class QLineEdit;

class Ggmm : public WorkWindow {
    Q_OBJECT
public:
    explicit Ggmm(QWidget* parent = nullptr);

protected:
    // 取消 is no cancel button here: Esc leaves the window open.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void ok();

    QLineEdit* m_old = nullptr;
    QLineEdit* m_new = nullptr;
    QLineEdit* m_new2 = nullptr;
};
