#pragma once
// Controls carry their names as object names, so tests and people find them.
#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QString>
#include <initializer_list>
#include <utility>

template <class W, class... Args>
W* named(QWidget* parent, const char* objectName, Args&&... args)
{
    auto* w = new W(std::forward<Args>(args)..., parent);
    w->setObjectName(QString::fromUtf8(objectName));
    return w;
}

// A plain sunken frame around a group of controls (the windows' Shape frames).
inline QFrame* sunkenFrame(QWidget* parent, const char* objectName)
{
    auto* f = named<QFrame>(parent, objectName);
    f->setFrameShape(QFrame::StyledPanel);
    f->setFrameShadow(QFrame::Sunken);
    return f;
}

// The right-aligned row of buttons at the foot of a dialog.
inline QHBoxLayout* buttonRow(std::initializer_list<QPushButton*> buttons)
{
    auto* row = new QHBoxLayout;
    row->addStretch();
    for (QPushButton* b : buttons)
        row->addWidget(b);
    return row;
}
