#include "returns/ReturnsWindows.h"
#include "app/WindowRegistry.h"
#include "returns/ykthln.h"
#include "returns/ykthmx.h"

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
    add<Ykthln>();
    add<Ykthmx>();
}

}
