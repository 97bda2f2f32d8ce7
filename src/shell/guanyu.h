#pragma once
// 关于: the about window, with the dealer's contact record (the free table
// 经营单位 in the program folder), editable in place.
#include "shell/RecordWindow.h"

class Guanyu : public RecordWindow {
    Q_OBJECT
public:
    explicit Guanyu(QWidget* parent = nullptr);
    static QString tableFile();

protected:
    bool readRecord(QVariantMap& values) override;
    bool writeField(const QString& field, const QString& value) override;
};
