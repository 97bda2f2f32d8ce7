/*
 * Connects the code names of the catalogue windows with factories that construct them.
 * Registration creates no window: each later request to the registry runs the stored factory and
 * gets a new object. A window added to the catalogue needs its header here and one add line, or it
 * cannot be opened by code.
 */
#include "catalogue/CatalogueWindows.h"
#include "state/WindowRegistry.h"
#include "catalogue/bgwh.h"
#include "catalogue/cs.h"
#include "catalogue/csyxq.h"
#include "catalogue/phwh.h"
#include "catalogue/csypk.h"
#include "catalogue/dw.h"
#include "catalogue/gys.h"
#include "catalogue/kc.h"
#include "catalogue/xl.h"
#include "catalogue/xy.h"
#include "catalogue/xyp.h"
#include "catalogue/xzyp.h"
#include "catalogue/ygypgl.h"
#include "catalogue/ypdj.h"
#include "catalogue/ypgl.h"
#include "catalogue/yg.h"
#include "catalogue/ygsp.h"
#include "catalogue/yh.h"
#include "catalogue/yk.h"
#include "catalogue/zl.h"
#include "catalogue/zljc.h"
#include "catalogue/供商信息.h"
#include "catalogue/录入供商.h"

namespace catalogue {

namespace {
// W must derive from QDialog and be constructible from a parent pointer. The lambda captures
// nothing, as the type itself is fixed by the template argument.
template <class W>
void add(const char* code)
{
    WindowRegistry::instance().add(QString::fromUtf8(code), [](QWidget* parent) -> QDialog* { return new W(parent); });
}
}

void registerCatalogueWindows()
{
    add<Yk>("yk");
    add<Yh>("yh");
    add<Zl>("zl");
    add<Xl>("xl");
    add<Dw>("dw");
    add<Zljc>("zljc");
    add<Kc>("kc");
    add<Cs>("cs");
    add<Yg>("yg");
    add<Gys>("gys");
    add<Csypk>("csypk");
    // This code and the next are Chinese text, which is why add() decodes its argument as UTF-8.
    add<Lrgs>("录入供商");
    add<Gsxx>("供商信息");
    add<Xy>("xy");
    add<Xyck>("xyck");
    add<Xyp>("xyp");
    add<Xyp1>("xyp1");
    add<Ypgl>("ypgl");
    add<Ygypgl>("ygypgl");
    add<Ypdj>("ypdj");
    add<Csyxq>("csyxq");
    add<Yxq>("yxq");
    add<Phwh>("phwh");
    add<Xzyp>("xzyp");
    add<Bgwh>("bgwh");
    add<Ygsp>("ygsp");
}

}
