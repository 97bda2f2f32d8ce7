#include "shell/Pinyin.h"

#include <unicode/alphaindex.h>
#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/ucnv.h>
#include <unicode/unistr.h>

#include <array>
#include <memory>
#include <stdexcept>
#include <vector>

namespace shell {
namespace {

constexpr char kNothing = 0;
constexpr char kCopy = 1; // a one-byte GBK character beyond ASCII

// What each BMP character gives: its initial, nothing, or itself. Built once on
// first use from ICU's Chinese alphabetic index (whose buckets follow the pinyin
// reading far better than the plain Chinese collation does at the boundaries).
struct InitialTable {
    std::array<char, 0x10000> of{};
};

// The letter a bucket of the index stands for. The boundary table gives I, U
// and V no range of their own: what the index files there sorts before the next
// boundary (讥, 哇) and takes the letter before it.
char letterOfBucket(const icu::AlphabeticIndex::Bucket* bucket)
{
    switch (bucket->getLabelType()) {
    case U_ALPHAINDEX_UNDERFLOW:
        return 'A'; // sorts before 八
    case U_ALPHAINDEX_NORMAL: {
        const icu::UnicodeString& label = bucket->getLabel();
        if (label.length() != 1 || label[0] < u'A' || label[0] > u'Z')
            return kNothing;
        const char c = char(label[0]);
        if (c == 'I')
            return 'H';
        if (c == 'U' || c == 'V')
            return 'T';
        return c;
    }
    default:
        return kNothing; // sorts after the last boundary
    }
}

InitialTable buildTable()
{
    UErrorCode status = U_ZERO_ERROR;
    icu::AlphabeticIndex index(icu::Locale::getChinese(), status);
    std::unique_ptr<icu::AlphabeticIndex::ImmutableIndex> immutable(index.buildImmutableIndex(status));
    if (U_FAILURE(status))
        throw std::runtime_error("pinyin index unavailable");
    std::vector<char> letters(size_t(immutable->getBucketCount()));
    for (int i = 0; i < immutable->getBucketCount(); ++i)
        letters[size_t(i)] = letterOfBucket(immutable->getBucket(i));

    std::unique_ptr<UConverter, decltype(&ucnv_close)> gbk(ucnv_open("GBK", &status), &ucnv_close);
    if (U_FAILURE(status))
        throw std::runtime_error("GBK converter unavailable");
    ucnv_setFromUCallBack(gbk.get(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);

    InitialTable table;
    for (char32_t u = 0x80; u <= 0xFFFF; ++u) {
        if (u >= 0xD800 && u <= 0xDFFF)
            continue;
        const UChar ch = UChar(u);
        char bytes[8];
        UErrorCode e = U_ZERO_ERROR;
        ucnv_resetFromUnicode(gbk.get());
        const int32_t len = ucnv_fromUChars(gbk.get(), bytes, sizeof bytes, &ch, 1, &e);
        if (U_FAILURE(e))
            continue;
        if (len == 1) {
            table.of[u] = kCopy;
        } else if (len == 2) {
            e = U_ZERO_ERROR;
            const int32_t bucket = immutable->getBucketIndex(icu::UnicodeString(ch), e);
            table.of[u] = U_SUCCESS(e) && bucket >= 0 ? letters[size_t(bucket)] : kNothing;
        }
    }
    // The last boundary itself takes no letter.
    table.of[u'咗'] = kNothing;
    // Characters the index files under a letter none of their present-day
    // readings begins with (芎 under Q, so 川芎 gave CQ): each with the initial
    // of its reading in the current standard dictionary.
    static const char16_t exceptions[] = u"傀K炔Q辗Z椎Z佴N陂P隗W坻D芎X芘B菹Z蕃B尢W吖A呒M呷X喔W嗄S嘬Z"
                                         u"噱X彷P饧X阏Y阚K艴B纥H柁T欹Q焘T碡Z町D钭D铤T窨Y豉C酢Z蹒P龈Y";
    for (size_t i = 0; i + 1 < std::size(exceptions); i += 2)
        table.of[exceptions[i]] = char(exceptions[i + 1]);
    return table;
}

const InitialTable& initials()
{
    static const InitialTable table = buildTable();
    return table;
}

TextCollation g_collation = TextCollation::CodePoint;

} // namespace

QString chrtopy(const QString& text)
{
    g_collation = TextCollation::Pinyin;
    const InitialTable& table = initials();
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        if (u < 0x80) {
            out += (u >= u'a' && u <= u'z') ? QChar(u - u'a' + u'A') : QChar(u);
            continue;
        }
        if (QChar::isHighSurrogate(u)) {
            // Beyond the BMP, so beyond GBK: the pair adds nothing.
            if (i + 1 < text.size() && text[i + 1].isLowSurrogate())
                ++i;
            continue;
        }
        const char kind = table.of[u];
        if (kind == kCopy)
            out += QChar(u);
        else if (kind != kNothing)
            out += QChar(char16_t(kind));
    }
    return out;
}

TextCollation textCollation()
{
    return g_collation;
}

int compareText(const QString& a, const QString& b)
{
    if (g_collation == TextCollation::CodePoint)
        return a.compare(b);
    static const std::unique_ptr<icu::Collator> collator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::Collator> c(icu::Collator::createInstance(icu::Locale::getChinese(), status));
        if (U_FAILURE(status))
            throw std::runtime_error("pinyin collation unavailable");
        return c;
    }();
    UErrorCode status = U_ZERO_ERROR;
    const auto ua = icu::UnicodeString(false, reinterpret_cast<const UChar*>(a.utf16()), int32_t(a.size()));
    const auto ub = icu::UnicodeString(false, reinterpret_cast<const UChar*>(b.utf16()), int32_t(b.size()));
    return collator->compare(ua, ub, status);
}

} // namespace shell
