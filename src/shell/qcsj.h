#pragma once
// qcsj 删除数据: deletes the documents, movement rows and statistics rows dated
// before a cutoff.
#include "platform/ui/WorkWindow.h"

class QComboBox;
class QLineEdit;

class Qcsj : public WorkWindow {
    Q_OBJECT
public:
    explicit Qcsj(QWidget* parent = nullptr);

private:
    void periodChosen(int index);
    void deleteOld();

    QLineEdit* m_date = nullptr;
    QComboBox* m_period = nullptr;
};
