#pragma once
// The goods master's use across copies of the program: the administrators'
// goods window holds it alone; every other goods window shares it.
#include "platform/db/TableUse.h"
#include <memory>

namespace catalogue {

inline const char* kGoodsHeldAlone = "管理员正在维护商品库，请等其退出“管理员商品维护”后再打开本窗口！";
inline const char* kGoodsInUse = "商品库正被其他用户使用，请等其他用户退出后再打开“管理员商品维护”！";

class GoodsUse {
public:
    explicit GoodsUse(TableUse::Mode mode);
    // false (after saying so) when another copy holds the goods master in a conflicting mode.
    bool acquire();
    bool held() const { return m_use && m_use->held(); }
    void release();

private:
    TableUse::Mode m_mode;
    std::unique_ptr<TableUse> m_use;
};

}
