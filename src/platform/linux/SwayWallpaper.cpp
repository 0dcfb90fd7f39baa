/*
 * Finds the picture, placement and colour sway's configuration gives one output, by reading the
 * config text itself. Control runs from find() through readConfig() to fromConfig(), where a
 * ConfigReader walks the lines in order, follows includes as it meets them and then picks one
 * result. The order of lines matters: a variable counts only for the lines after its `set`, and a
 * later wallpaper for an output replaces an earlier one. Settings from `output` lines and from
 * swaybg command lines are gathered in two maps, and the first takes precedence.
 */
#include "platform/linux/SwayWallpaper.h"

#include "platform/XdgFolders.h"
#include "platform/linux/SettingsText.h"

#include <glob.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string_view>

namespace sway_wallpaper {

namespace {

// sway reads no deeper: an include that includes itself must end somewhere.
constexpr int maxIncludeDepth = 16;

// Words as sway splits a command: at blanks, except inside quotes, which are removed.
std::vector<std::string> words(std::string_view line)
{
    std::vector<std::string> result;
    std::string word;
    // Kept apart from word.empty(), so that a quoted empty argument ("") still counts as a word.
    bool inWord = false;
    char quote = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quote != 0) {
            // Inside quotes a backslash escapes just the closing quote character or another
            // backslash; before anything else it stays in the word.
            if (c == '\\' && i + 1 < line.size() && (line[i + 1] == quote || line[i + 1] == '\\'))
                word += line[++i];
            else if (c == quote)
                quote = 0;
            else
                word += c;
            continue;
        }
        if (c == ' ' || c == '\t') {
            if (inWord)
                result.push_back(std::move(word));
            // A moved-from string has no specified content, so it is emptied before the next word
            // is gathered.
            word.clear();
            inWord = false;
            continue;
        }
        inWord = true;
        // A quote may open in the middle of a word: a"b c"d gives the single word ab cd.
        if (c == '"' || c == '\'')
            quote = c;
        else
            word += c;
    }
    // The last word has no blank after it. An unclosed quote ends here too, with the rest of the
    // line in it.
    if (inWord)
        result.push_back(std::move(word));
    return result;
}

// Puts the words from `from` up to but not including `to` back together with single blanks; a `to`
// past the end is cut to the end, and an empty range gives an empty text.
std::string joined(const std::vector<std::string>& parts, std::size_t from, std::size_t to)
{
    std::string result;
    for (std::size_t i = from; i < to && i < parts.size(); ++i) {
        if (i > from)
            result += ' ';
        result += parts[i];
    }
    return result;
}

// Also serves outputCommand() as the test for where a file name ends: nothing means that the word
// is no mode. solid_color is not among the modes here because it has no picture to place; the
// callers look for it themselves.
std::optional<WallpaperPlacement> placementFor(std::string_view mode)
{
    if (mode == "fill")
        return WallpaperPlacement::fill;
    if (mode == "fit")
        return WallpaperPlacement::fit;
    if (mode == "stretch")
        return WallpaperPlacement::stretched;
    if (mode == "center")
        return WallpaperPlacement::centred;
    if (mode == "tile")
        return WallpaperPlacement::tiled;
    return std::nullopt;
}

// Gathers the settings of a config and its includes. One reader serves the whole tree of files, so
// variables set in an included file hold for the rest of the including one. The context is kept by
// reference and must outlive the reader.
class ConfigReader {
public:
    explicit ConfigReader(const ConfigContext& context) : m_context(context) { }

    void read(const ConfigFile& file, int depth)
    {
        // The main config is depth 0, so files at depths 0 to 16 are read and deeper ones are left
        // out. This ends a cycle of two files that include each other.
        if (depth > maxIncludeDepth)
            return;
        std::vector<std::string> blocks; // the words that open each enclosing { block
        for (const std::string& line : logicalLines(file.text)) {
            const std::string_view content = settings_text::trimmed(line);
            // A # starts a comment only at the beginning of a line; further on it may belong to a
            // colour such as #202020.
            if (content.empty() || content.front() == '#')
                continue;
            if (content == "}") {
                if (!blocks.empty())
                    blocks.pop_back();
                continue;
            }
            if (content.back() == '{') {
                blocks.emplace_back(settings_text::trimmed(content.substr(0, content.size() - 1)));
                continue;
            }
            // A line inside a block is run as if written out in full: within `output * {`, the
            // line `bg a.png fill` becomes `output * bg a.png fill`.
            std::string command;
            for (const std::string& block : blocks)
                command += block + ' ';
            command += content;
            run(words(command), file, depth);
        }
    }

    // The output's own setting, else the one for every output, else what swaybg was
    // started with. An output of no known name takes the setting for every output, else
    // the first output's, in name order.
    std::optional<DesktopWallpaper> result() const
    {
        for (const auto* settings : {&m_outputs, &m_swaybg}) {
            for (const std::string& name : {m_context.outputName, std::string("*")}) {
                const auto found = settings->find(name);
                if (found != settings->end())
                    return found->second;
            }
        }
        // "*" has been looked for above, so what is left here are settings for named outputs.
        if (m_context.outputName.empty()) {
            for (const auto* settings : {&m_outputs, &m_swaybg}) {
                if (!settings->empty())
                    return settings->begin()->second;
            }
        }
        return std::nullopt;
    }

private:
    // Lines with a trailing backslash continue on the next.
    static std::vector<std::string> logicalLines(const std::string& text)
    {
        std::vector<std::string> lines;
        std::istringstream stream(text);
        std::string line;
        std::string pending;
        while (std::getline(stream, line)) {
            // The carriage return goes first, or a backslash before a CRLF line end would not be
            // seen as the last character.
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (!line.empty() && line.back() == '\\') {
                pending += line.substr(0, line.size() - 1);
                continue;
            }
            lines.push_back(pending + line);
            pending.clear();
        }
        // A text that ends in a continued line still yields what was gathered.
        if (!pending.empty())
            lines.push_back(pending);
        return lines;
    }

    // Runs one complete command and ignores those with no bearing on the wallpaper. The words are
    // split before variables are replaced, so a value with blanks in it stays one argument here.
    void run(std::vector<std::string> args, const ConfigFile& file, int depth)
    {
        if (args.empty())
            return;
        const std::string& command = args[0];
        // sway replaces variables in every argument but the name that `set` defines.
        for (std::size_t i = command == "set" ? 2 : 1; i < args.size(); ++i)
            args[i] = withVariables(args[i]);
        if (command == "set" && args.size() >= 2 && args[1].size() > 1 && args[1][0] == '$') {
            // Stored without the $: `set $wall a.png` gives m_variables["wall"] = "a.png".
            m_variables[args[1].substr(1)] = joined(args, 2, args.size());
        } else if (command == "include" && args.size() >= 2 && m_context.readIncludes) {
            for (const ConfigFile& included : m_context.readIncludes(withHome(joined(args, 1, args.size())), file.path))
                read(included, depth + 1);
        } else if (command == "output" && args.size() >= 2) {
            outputCommand(args, file);
        } else if ((command == "exec" || command == "exec_always") && args.size() >= 2) {
            execCommand(args, file);
        }
    }

    // `output NAME bg FILE MODE [COLOUR]`, possibly among other settings of the output.
    void outputCommand(const std::vector<std::string>& args, const ConfigFile& file)
    {
        // The search starts after the output's name, so an output called "bg" is not taken for the
        // setting.
        const auto bg = std::find_if(args.begin() + 2, args.end(),
                                     [](const std::string& word) { return word == "bg" || word == "background"; });
        if (bg == args.end())
            return;
        // With `output * bg My Picture.png fit #000000`, first is 3 and the loop stops at "fit",
        // word 5. Words 3 and 4 make the file name, and word 6 is the colour. A line without a
        // known mode changes nothing.
        const std::size_t first = static_cast<std::size_t>(bg - args.begin()) + 1;
        // The mode ends the file name, which may hold blanks unquoted.
        for (std::size_t mode = first + 1; mode < args.size(); ++mode) {
            // Here the word after bg is the colour. One that cannot be parsed removes the output's
            // earlier setting, so result() falls back to the next best.
            if (args[mode] == "solid_color") {
                const auto colour = desktop_wallpaper::parseColour(args[first]);
                if (colour)
                    m_outputs[args[1]] = DesktopWallpaper {std::nullopt, WallpaperPlacement::fill, colour};
                else
                    m_outputs.erase(args[1]);
                return;
            }
            if (const auto placement = placementFor(args[mode])) {
                DesktopWallpaper wallpaper;
                wallpaper.picture = picturePath(joined(args, first, mode), file);
                wallpaper.placement = *placement;
                if (mode + 1 < args.size())
                    wallpaper.colour = desktop_wallpaper::parseColour(args[mode + 1]);
                m_outputs[args[1]] = wallpaper;
                return;
            }
        }
    }

    // `exec swaybg -o NAME -i FILE -m MODE -c COLOUR ...`: each -o starts the settings of
    // another output, the ones before any -o are for all.
    void execCommand(const std::vector<std::string>& args, const ConfigFile& file)
    {
        // Starts after the command word; if nothing but options follows, the joined line is empty
        // and is passed over below.
        std::size_t start = 1;
        while (start < args.size() && args[start].rfind("--", 0) == 0) // exec's own options
            ++start;
        // A command given as one quoted word is split as the shell would.
        const std::vector<std::string> line = words(joined(args, start, args.size()));
        // Only the file name is compared, so a full path such as /usr/bin/swaybg counts as well.
        if (line.empty() || std::filesystem::path(line[0]).filename() != "swaybg")
            return;
        std::string output = "*";
        for (std::size_t i = 1; i < line.size(); ++i) {
            std::string option = line[i];
            std::string value;
            // Long options may carry their value after an equals sign: --image=a.png becomes
            // --image with the value a.png. Otherwise the next word is the value, and it is
            // skipped only when the current word begins with a dash.
            if (const auto equals = option.find('='); option.rfind("--", 0) == 0 && equals != std::string::npos) {
                value = option.substr(equals + 1);
                option.resize(equals);
            } else if (i + 1 < line.size()) {
                value = line[i + 1];
                if (option.size() >= 2 && option[0] == '-')
                    ++i;
            }
            // Creates the entry if there is none yet, even when the option turns out to be -o; the
            // loop at the end clears away entries left empty.
            DesktopWallpaper& wallpaper = m_swaybg[output];
            if (option == "-o" || option == "--output") {
                output = value;
                // A new output starts from what was given for all: in `swaybg -m fit -o DP-1 -i
                // a.png`, DP-1 takes over fit and then gets its own picture.
                m_swaybg[output] = m_swaybg.count("*") ? m_swaybg["*"] : DesktopWallpaper {};
            } else if (option == "-i" || option == "--image") {
                wallpaper.picture = picturePath(value, file);
            } else if (option == "-m" || option == "--mode") {
                if (value == "solid_color")
                    wallpaper.picture.reset();
                else
                    wallpaper.placement = placementFor(value).value_or(WallpaperPlacement::fill);
            } else if (option == "-c" || option == "--color") {
                wallpaper.colour = desktop_wallpaper::parseColour(value);
            }
        }
        // Entries with neither picture nor colour must go, or result() would return an empty
        // wallpaper for them instead of looking further.
        for (auto it = m_swaybg.begin(); it != m_swaybg.end();) {
            if (!it->second.picture && !it->second.colour)
                it = m_swaybg.erase(it);
            else
                ++it;
        }
    }

    // sway takes a relative picture from the folder of the file that names it.
    std::filesystem::path picturePath(const std::string& name, const ConfigFile& file) const
    {
        const std::filesystem::path path(withHome(name));
        return path.is_absolute() ? path : file.path.parent_path() / path;
    }

    std::string withHome(const std::string& text) const
    {
        // Where swaybg is started through a shell, which expands these two.
        for (const std::string_view home : {"~", "$HOME", "${HOME}"}) {
            // Matches the whole text or a prefix followed by a slash, so ~/a.png is expanded but
            // ~other/a.png is not.
            if (text == home || (text.rfind(home, 0) == 0 && text[home.size()] == '/'))
                return m_context.home + text.substr(home.size());
        }
        return text;
    }

    // $name replaced by its value, the longest defined name first as sway does.
    std::string withVariables(const std::string& text) const
    {
        std::string result;
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] != '$') {
                result += text[i];
                continue;
            }
            const std::string* value = nullptr;
            std::size_t length = 0;
            for (const auto& [name, defined] : m_variables) {
                // With both $wall and $wallpaper defined, the text $wallpaper matches both names,
                // and the longer one wins.
                if (name.size() > length && text.compare(i + 1, name.size(), name) == 0) {
                    value = &defined;
                    length = name.size();
                }
            }
            // An undefined name keeps its $, which lets $HOME come through to withHome().
            if (value == nullptr) {
                result += '$';
                continue;
            }
            // The value is not scanned again, so a $ inside it stays as it is. The loop's own step
            // passes over the $, and length covers the name.
            result += *value;
            i += length;
        }
        return result;
    }

    const ConfigContext& m_context;
    std::map<std::string, std::string> m_variables;
    // Keyed by the output name as the config writes it, with "*" for every output; the same holds
    // for m_swaybg.
    std::map<std::string, DesktopWallpaper> m_outputs;
    std::map<std::string, DesktopWallpaper> m_swaybg;
};

} // namespace

std::optional<DesktopWallpaper> fromConfig(const ConfigFile& config, const ConfigContext& context)
{
    ConfigReader reader(context);
    reader.read(config, 0);
    return reader.result();
}

std::vector<ConfigFile> readIncludedFiles(const std::string& pattern, const std::filesystem::path& including)
{
    std::filesystem::path full(pattern);
    if (!full.is_absolute())
        full = including.parent_path() / full;
    glob_t found {};
    std::vector<ConfigFile> files;
    // A pattern that matches nothing makes glob() return an error code, and the list stays empty.
    if (glob(full.c_str(), 0, nullptr, &found) == 0) {
        for (std::size_t i = 0; i < found.gl_pathc; ++i) {
            const std::filesystem::path path(found.gl_pathv[i]);
            // A glob such as * in the config's own folder also finds the including file, which is
            // not to be read again.
            if (path == including)
                continue;
            if (auto text = settings_text::read(path))
                files.push_back({path, std::move(*text)});
        }
    }
    globfree(&found);
    return files;
}

std::optional<ConfigFile> readConfig()
{
    const std::filesystem::path candidates[] = {
        std::filesystem::path(xdg::home()) / ".sway" / "config",
        std::filesystem::path(xdg::configHome()) / "sway" / "config",
        "/etc/sway/config",
    };
    // A candidate that cannot be read is passed over for the next one.
    for (const auto& path : candidates) {
        if (auto text = settings_text::read(path))
            return ConfigFile {path, std::move(*text)};
    }
    return std::nullopt;
}

std::optional<DesktopWallpaper> find(const std::string& outputName)
{
    const auto config = readConfig();
    if (!config)
        return std::nullopt;
    return fromConfig(*config, {.outputName = outputName, .home = xdg::home(), .readIncludes = readIncludedFiles});
}

} // namespace sway_wallpaper
