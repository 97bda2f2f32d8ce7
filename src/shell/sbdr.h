#pragma once
// sbdr 上报数据导入窗口: appends the six statistics exchange files of a chosen
// folder to the statistics tables.
#include "platform/ui/WorkWindow.h"

class Sbdr : public WorkWindow {
    Q_OBJECT
public:
    explicit Sbdr(QWidget* parent = nullptr);

private:
    void import();
};
