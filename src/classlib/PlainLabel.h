#pragma once
// A plain label: empty caption, the default mouse pointer, nothing more.
#include <QLabel>

class PlainLabel : public QLabel {
    Q_OBJECT
public:
    explicit PlainLabel(QWidget* parent = nullptr);
};
