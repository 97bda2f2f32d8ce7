/*
 * Registers the return windows as factories under their code names; a window is constructed only
 * when its factory is called, so each class needs a static codeName() and a constructor taking the
 * parent.
 */
#include "returns/ReturnsWindows.h"
#include "returns/jhth.h"
#include "returns/yhthln.h"
#include "returns/yhthmx.h"
#include "returns/ykthln.h"
#include "returns/ykthmx.h"
#include "returns/yktk.h"
#include "state/WindowRegistry.h"

namespace returns {

namespace {
template <class W>
void add()
{
    WindowRegistry::instance().add(W::codeName(), [](QWidget* parent) -> QDialog* { return new W(parent); });
}
}

void registerReturnsWindows()
{
    add<Jhth>();
    add<Ykthln>();
    add<Ykthmx>();
    add<Yktk>();
    add<Yhthln>();
    add<Yhthmx>();
}

}
