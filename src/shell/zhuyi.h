#pragma once
// 注意: the usage notes (not modal), with a restore of named tables whose
// controls stay hidden; the signed-in operator's password enables it.
#include "platform/ui/WorkWindow.h"

class QLabel;
class QLineEdit;
class QPushButton;

class Zhuyi : public WorkWindow {
    Q_OBJECT
public:
    explicit Zhuyi(QWidget* parent = nullptr);

    // Opens the window without blocking the others (one at a time).
    static void openModeless(QWidget* parent);

private:
    void prove();
    void restore();

    QLineEdit* m_password = nullptr;
    QPushButton* m_restore = nullptr;
};
