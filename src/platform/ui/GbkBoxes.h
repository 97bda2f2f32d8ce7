#pragma once
// Text boxes take no character that the GBK code page cannot hold: what is
// stored is what the exchange files can write, so no save meets such a
// character. The work windows' boxes get this by themselves (see
// coverWorkWindowBoxes); gbkOnly() is for a box that also counts bytes.
#include <QValidator>

class QLineEdit;

// Refuses text GBK cannot hold and, with a width, text wider than `width` GBK
// bytes (a Chinese character counts two); fixup cuts to the width.
class GbkValidator : public QValidator {
public:
    explicit GbkValidator(QObject* parent, int width = 0);
    State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;

private:
    int m_width;
};

void gbkOnly(QLineEdit* box, int width = 0);

// From now on every text box of a work window that carries no validator and no
// input mask of its own (the window's number boxes, date masks, spin boxes keep
// theirs) refuses such characters: it gets gbkOnly() when it is first polished
// or typed into, an editable drop-down's box included. Grid cells keep their
// grid's refusal. Installed once per application; WorkWindow calls it.
void coverWorkWindowBoxes();
