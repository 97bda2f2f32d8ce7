#pragma once
// 用户信息: the using unit's own record (zcb); the statistics windows stamp its
// 单位名称 on their rows as the reporting unit.
#include "shell/RecordWindow.h"

class Yonghuxinxi : public RecordWindow {
    Q_OBJECT
public:
    explicit Yonghuxinxi(QWidget* parent = nullptr);

protected:
    bool readRecord(QVariantMap& values) override;
    bool writeField(const QString& field, const QString& value) override;

private:
    qint64 m_recno = -1;
};
