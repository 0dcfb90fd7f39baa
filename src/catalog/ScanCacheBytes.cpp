// The scan cache as bytes, for keeping it between runs. Every field ends with a line
// break; texts carry their length ("5:Files"), so names and paths may hold anything.
#include "catalog/ScanCache.h"

#include <charconv>
#include <limits>
#include <vector>

namespace {

// The number goes up whenever what is kept changes shape, so that a file written by
// an older version is judged again whole instead of being misread.
constexpr std::string_view header = "Tilewarden scan cache 2\n";

// Plain decimal, with a leading minus where needed. The shortest number field is two bytes, such
// as "0\n", which the sizes passed to count() rely on.
void putNumber(std::string& out, std::int64_t value)
{
    out += std::to_string(value);
    out += '\n';
}

// The length counts bytes, not characters, and is what marks the end of the text when it is read
// back. An empty text still takes three bytes, "0:\n".
void putText(std::string& out, std::string_view text)
{
    out += std::to_string(text.size());
    out += ':';
    out += text;
    out += '\n';
}

// Reads the fields back; the first malformed one fails the whole reading.
class Fields {
public:
    // Keeps only a view, so the bytes must outlive this object and every view that text() hands
    // out.
    explicit Fields(std::string_view bytes) : m_rest(bytes) { }

    bool ok() const { return m_ok; }
    bool atEnd() const { return m_rest.empty(); }

    // Takes one line as a decimal number. The whole line must be digits with an optional minus,
    // and the value must lie in low..high: with a range of 0 to 1, both "2" and "1x" fail. Nothing
    // is consumed on failure.
    std::int64_t number(std::int64_t low, std::int64_t high)
    {
        const std::size_t end = m_rest.find('\n');
        std::int64_t value = 0;
        if (!m_ok || end == std::string_view::npos)
            return fail();
        const auto [stop, error] = std::from_chars(m_rest.data(), m_rest.data() + end, value);
        if (error != std::errc() || stop != m_rest.data() + end || value < low || value > high)
            return fail();
        m_rest.remove_prefix(end + 1);
        return value;
    }

    // A count of items that each take at least `smallest` bytes: never more than the
    // bytes left could hold, so a damaged count cannot ask for a huge allocation.
    std::size_t count(std::size_t smallest)
    {
        // With 40 bytes left and a smallest item of 4 bytes, a count above 10 is refused. After an
        // earlier failure number() gives 0, so the caller's loop does not run.
        const auto most = static_cast<std::int64_t>(m_rest.size() / smallest);
        return static_cast<std::size_t>(number(0, most));
    }

    // The first colon always ends the length, so colons and line breaks inside the text are not
    // mistaken for separators. The result points into the original bytes; callers copy what they
    // keep.
    std::string_view text()
    {
        const std::size_t colon = m_rest.find(':');
        std::size_t length = 0;
        if (!m_ok || colon == std::string_view::npos)
            return failText();
        const auto [stop, error] = std::from_chars(m_rest.data(), m_rest.data() + colon, length);
        if (error != std::errc() || stop != m_rest.data() + colon || length >= m_rest.size() - colon
            || m_rest[colon + 1 + length] != '\n')
            return failText();
        const std::string_view value = m_rest.substr(colon + 1, length);
        // For "5:Files\n" this drops 1 + 5 + 2 = 8 bytes: the digit, the text, the colon and the
        // line break.
        m_rest.remove_prefix(colon + length + 2);
        return value;
    }

private:
    // Failure is sticky: later reads also give 0 or an empty text. That lets restore() read a run
    // of fields and test ok() once afterwards, as long as no value is used as an index before the
    // test.
    std::int64_t fail()
    {
        m_ok = false;
        return 0;
    }
    std::string_view failText()
    {
        m_ok = false;
        return {};
    }

    std::string_view m_rest;
    bool m_ok = true;
};

constexpr std::int64_t anyNumber = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t leastNumber = std::numeric_limits<std::int64_t>::min();

} // namespace

// Writes the context, then the programs, then the judgements. Programs come first because
// judgements name them by position, and restore() needs the slots in hand before it meets an
// index. The pass numbers checkedIn and seenIn are not written, so they start again at 0.
std::string ScanCache::serialized() const
{
    const std::lock_guard lock(m_mutex);
    std::string out(header);
    putText(out, m_context);

    std::unordered_map<const ProgramSlot*, std::int64_t> programIndex;
    putNumber(out, static_cast<std::int64_t>(m_programs.size()));
    for (const auto& slot : m_programs) {
        // The size is taken before the insertion, so the first program gets 0, the next 1,
        // matching the order in which they are written here.
        programIndex.emplace(&slot, static_cast<std::int64_t>(programIndex.size()));
        putText(out, slot.first);
        putText(out, slot.second.foundAt);
    }

    putNumber(out, static_cast<std::int64_t>(m_judgements.size()));
    for (const auto& [id, judgement] : m_judgements) {
        // Device and inode numbers are unsigned; their bits travel as signed numbers.
        putNumber(out, static_cast<std::int64_t>(id.device));
        putNumber(out, static_cast<std::int64_t>(id.inode));
        putNumber(out, judgement.stamp.size);
        putNumber(out, judgement.stamp.modified);
        putNumber(out, judgement.stamp.changed);
        putNumber(out, judgement.shown ? 1 : 0);
        putNumber(out, judgement.modified ? 1 : 0);
        // A missing date still writes a 0, so every judgement has the same sequence of fields; the
        // flag before it tells "no date" from the epoch itself.
        putNumber(out, judgement.modified ? judgement.modified->time_since_epoch().count() : 0);
        putText(out, judgement.name);
        putText(out, judgement.genericName);
        putNumber(out, static_cast<std::int64_t>(judgement.keywords.size()));
        for (const std::string& keyword : judgement.keywords)
            putText(out, keyword);
        putText(out, judgement.program);
        putNumber(out, judgement.programCount);
        for (std::uint8_t i = 0; i < judgement.programCount; ++i)
            putNumber(out, programIndex.at(judgement.programs[i]));
        putNumber(out, judgement.foundMask);
    }
    return out;
}

// Empties the cache first, then builds everything in local containers and moves them in at the
// very end, so each early return leaves the cache empty, not half filled. The revision is not
// touched.
bool ScanCache::restore(std::string_view bytes)
{
    const std::lock_guard lock(m_mutex);
    m_judgements.clear();
    m_programs.clear();
    m_context.clear();
    m_changed = false;
    if (!bytes.starts_with(header))
        return false;

    Fields fields(bytes.substr(header.size()));
    std::string context(fields.text());
    std::unordered_map<std::string, Program> programs;
    std::vector<ProgramSlot*> slots;
    // Each program is two texts of at least three bytes, so 4 is a cautious lower bound that never
    // refuses a genuine count.
    const std::size_t programCount = fields.count(4);
    for (std::size_t i = 0; fields.ok() && i < programCount; ++i) {
        const std::string_view name = fields.text();
        const std::string_view foundAt = fields.text();
        // Checked again by the next pass, as every program is once per pass.
        const auto [slot, added] = programs.try_emplace(std::string(name), Program {std::string(foundAt)});
        // A repeated name would give one slot two positions, which serialized() never produces.
        if (!added)
            return false;
        // Addresses of unordered_map elements survive later insertions and rehashing, so these
        // pointers stay good while the map grows.
        slots.push_back(&*slot);
    }

    std::unordered_map<FileId, Judgement, FileIdHash> judgements;
    const std::size_t judgementCount = fields.count(24);
    for (std::size_t i = 0; fields.ok() && i < judgementCount; ++i) {
        // The braces matter: they guarantee that device is read before inode, whereas arguments in
        // parentheses could be evaluated in either order.
        const FileId id {static_cast<std::uint64_t>(fields.number(leastNumber, anyNumber)),
                         static_cast<std::uint64_t>(fields.number(leastNumber, anyNumber))};
        Judgement judgement;
        judgement.stamp.size = fields.number(0, anyNumber);
        judgement.stamp.modified = fields.number(leastNumber, anyNumber);
        judgement.stamp.changed = fields.number(leastNumber, anyNumber);
        judgement.shown = fields.number(0, 1) == 1;
        const bool dated = fields.number(0, 1) == 1;
        const std::int64_t date = fields.number(leastNumber, anyNumber);
        if (dated)
            judgement.modified = Timestamp(Timestamp::duration(date));
        judgement.name = std::string(fields.text());
        judgement.genericName = std::string(fields.text());
        const std::size_t keywordCount = fields.count(3);
        for (std::size_t k = 0; fields.ok() && k < keywordCount; ++k)
            judgement.keywords.emplace_back(fields.text());
        judgement.program = std::string(fields.text());
        // The upper limit keeps the loop below within the fixed array of maxPrograms pointers.
        judgement.programCount = static_cast<std::uint8_t>(fields.number(0, maxPrograms));
        for (std::uint8_t p = 0; p < judgement.programCount; ++p) {
            // With no programs listed, no index is in range.
            const std::int64_t index = fields.number(0, static_cast<std::int64_t>(slots.size()) - 1);
            // Tested at once because a failed read gives 0, which would index an empty vector when
            // no programs were listed.
            if (!fields.ok())
                return false;
            judgement.programs[p] = slots[static_cast<std::size_t>(index)];
        }
        // One bit per possible program: with maxPrograms at 2 the largest mask is 3.
        judgement.foundMask = static_cast<std::uint8_t>(fields.number(0, (1 << maxPrograms) - 1));
        // Catches a failure in any field of this judgement, and a second judgement for the same
        // device and inode.
        if (!fields.ok() || !judgements.emplace(id, std::move(judgement)).second)
            return false;
    }
    // Bytes left over mean the counts do not match the contents, so the whole reading is refused.
    if (!fields.ok() || !fields.atEnd())
        return false;

    m_context = std::move(context);
    // Moving the map hands over its elements without relocating them, so the pointers stored in
    // the judgements now refer to slots of m_programs. Copying it would leave them dangling.
    m_programs = std::move(programs);
    m_judgements = std::move(judgements);
    return true;
}
