#include "catalog/NameCollation.h"

#include "catalog/UnicodeText.h"

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/stringpiece.h>
#include <unicode/unistr.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

namespace name_collation {
namespace {

// ICU's C/POSIX tailoring orders "Zed" before "alpha"; people never expect that.
icu::Locale collationLocaleFor(const std::string& code)
{
    icu::Locale locale = icu::Locale::getDefault();
    if (!code.empty()) {
        UErrorCode status = U_ZERO_ERROR;
        locale = icu::Locale::forLanguageTag(code, status);
        if (U_FAILURE(status) || locale.isBogus())
            locale = icu::Locale(code.c_str());
    }
    if (locale.isBogus() || std::string_view(locale.getVariant()) == "POSIX")
        return icu::Locale::getRoot();
    return locale;
}

std::unique_ptr<icu::Collator> makeCollator(const icu::Locale& locale)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Collator> collator(icu::Collator::createInstance(locale, status));
    if (U_FAILURE(status) || !collator) {
        status = U_ZERO_ERROR;
        collator.reset(icu::Collator::createInstance(icu::Locale::getRoot(), status));
        if (U_FAILURE(status) || !collator)
            return nullptr;
    }
    collator->setStrength(icu::Collator::SECONDARY);
    collator->setAttribute(UCOL_NUMERIC_COLLATION, UCOL_ON, status);
    // Decomposed names (common in file names from some systems) must sort with
    // their precomposed twins.
    collator->setAttribute(UCOL_NORMALIZATION_MODE, UCOL_ON, status);
    return collator;
}

// The collator every thread copies from. Replaced, never modified, when the
// language changes; the generation tells threads that their copy is stale.
class SharedCollator {
public:
    static SharedCollator& instance()
    {
        static SharedCollator shared;
        return shared;
    }

    void setLocale(const std::string& code)
    {
        std::shared_ptr<const icu::Collator> replacement = makeCollator(collationLocaleFor(code));
        const std::lock_guard lock(m_mutex);
        m_master = std::move(replacement);
        m_created = true;
        m_generation.fetch_add(1, std::memory_order_release);
    }

    std::uint64_t generation() const { return m_generation.load(std::memory_order_acquire); }

    // A private copy for the calling thread, and the generation it belongs to.
    std::unique_ptr<icu::Collator> copy(std::uint64_t& generation)
    {
        const std::lock_guard lock(m_mutex);
        if (!m_created) {
            m_master = makeCollator(collationLocaleFor({}));
            m_created = true;
        }
        generation = m_generation.load(std::memory_order_relaxed);
        return m_master ? std::unique_ptr<icu::Collator>(m_master->clone()) : nullptr;
    }

private:
    std::mutex m_mutex;
    std::shared_ptr<const icu::Collator> m_master;
    bool m_created = false;
    std::atomic<std::uint64_t> m_generation {1};
};

// Null only when ICU has no collation data at all.
icu::Collator* threadCollator()
{
    struct Local {
        std::uint64_t generation = 0;
        std::unique_ptr<icu::Collator> collator;
    };
    thread_local Local local;
    SharedCollator& shared = SharedCollator::instance();
    if (local.generation != shared.generation())
        local.collator = shared.copy(local.generation);
    return local.collator.get();
}

icu::StringPiece piece(std::string_view text)
{
    return icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size()));
}

} // namespace

int localizedStandardCompare(std::string_view a, std::string_view b)
{
    icu::Collator* collator = threadCollator();
    UErrorCode status = U_ZERO_ERROR;
    if (collator) {
        const UCollationResult result = collator->compareUTF8(piece(a), piece(b), status);
        if (U_SUCCESS(status))
            return result;
    }
    return unicode::folded(a).compare(unicode::folded(b));
}

std::string sortKey(std::string_view name)
{
    icu::Collator* collator = threadCollator();
    if (!collator)
        return unicode::folded(name);
    const icu::UnicodeString text = icu::UnicodeString::fromUTF8(piece(name));
    std::string key(64, '\0');
    const auto bytes = [&key] { return reinterpret_cast<std::uint8_t*>(key.data()); };
    std::int32_t length = collator->getSortKey(text, bytes(), static_cast<std::int32_t>(key.size()));
    if (length > static_cast<std::int32_t>(key.size())) {
        key.resize(static_cast<std::size_t>(length));
        length = collator->getSortKey(text, bytes(), length);
    }
    // The length counts ICU's terminating zero, which would only pad the key.
    key.resize(length > 0 ? static_cast<std::size_t>(length - 1) : 0);
    return key;
}

void setCollationLocale(std::string code)
{
    SharedCollator::instance().setLocale(code);
}

} // namespace name_collation
