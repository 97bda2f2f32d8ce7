#pragma once
#include <QString>

// The password digest stored in mmtbl.pwd: 16 lower-case hex characters over the
// text's GBK bytes. Its steps are fixed by the digests already stored; it is not
// the published MD5 and no library digest can replace it.
QString md5(const QString& text);
