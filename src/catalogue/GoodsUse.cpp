/*
 * Takes and gives up the goods master's use for one window, telling the user which kind of holder
 * stands in the way when it is refused.
 */
#include "catalogue/GoodsUse.h"
#include "platform/ui/Messages.h"
#include "state/AppState.h"

namespace catalogue {

GoodsUse::GoodsUse(TableUse::Mode mode)
    : m_mode(mode)
{
}

bool GoodsUse::acquire()
{
    if (held())
        return true;
    m_use = std::make_unique<TableUse>(TableUse::lockDirFor(appState().programDir), QStringLiteral("ypb"), m_mode);
    if (m_use->acquire())
        return true;
    // Dropped before the message, so held() is false and a later acquire() starts afresh.
    m_use.reset();
    Messages::show(QString::fromUtf8(m_mode == TableUse::Mode::Sole ? kGoodsInUse : kGoodsHeldAlone), MsgIcon::Exclamation,
                   MsgButtons::Ok, QStringLiteral("提示"));
    return false;
}

void GoodsUse::release()
{
    m_use.reset();
}

}
