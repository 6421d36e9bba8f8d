// The texts the user reads beside the program name the options and keys the program itself
// names: its usage (--help), made from the option table and the keys' list of
// platform/command_line.cpp for each system, and the help box's text. Each text is read from the
// source tree as it ships, before the build fills in the version: the manual page and the
// software centre's entry of the Linux package, the README, the Windows package's readme, the
// Debian package's description and the page's touch bar. A text that has fallen behind fails
// with its file and what to write there. The usage of every system is made here, in the native
// build; the cross builds ship the same files.
#include "app/win_main.h"
#include "platform/command_line.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Term {
    std::string name;    // "--fps=N", "/?", "SPACE"
    std::string meaning; // its lines joined with a space
};

struct Usage {
    std::vector<Term> options, keys;
};

const char* nameOf(OptionSystem system) {
    switch (system) {
    case OptionSystem::Windows:
        return "Windows";
    case OptionSystem::Web:
        return "the web page";
    case OptionSystem::X11:
        break;
    }
    return "X11";
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

std::string trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) {
        return "";
    }
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The usage --help prints for `system`, in columns, read back into its options and keys.
Usage usageOf(OptionSystem system) {
    char program[] = "emberlet";
    char help[] = "--help";
    char* argv[] = {program, help, nullptr};
    char* text = nullptr;
    size_t size = 0;
    FILE* out = open_memstream(&text, &size);
    Settings unused = {};
    const int status =
        readCommandLineOf(system, 2, argv, unused, out, stderr, UsageLayout::Columns);
    std::fclose(out);
    const std::string printed(text, size);
    std::free(text);
    EXPECT_EQ(status, 0) << "--help of " << nameOf(system);

    Usage usage;
    enum { Before, Options, Keys, After } part = Before;
    for (const std::string& line : linesOf(printed)) {
        if (line == "Options:" || line == "Keys:" || line == "Exit status:") {
            part = line == "Options:" ? Options : line == "Keys:" ? Keys : After;
            continue;
        }
        if (part == Options) {
            // A term at column 2 or 6, its meaning from column 22, continued under it; the first
            // line at column 0 ends the list.
            if (line.rfind(std::string(22, ' '), 0) == 0 && !usage.options.empty()) {
                usage.options.back().meaning += " " + trimmed(line);
            } else if (line.rfind("  ", 0) == 0 && line.size() > 22) {
                usage.options.push_back({trimmed(line.substr(0, 22)), trimmed(line.substr(22))});
            } else {
                part = After;
            }
        } else if (part == Keys && line.rfind("  ", 0) == 0) {
            const std::string rest = trimmed(line);
            const size_t gap = rest.find(' ');
            usage.keys.push_back({rest.substr(0, gap), trimmed(rest.substr(gap))});
        }
    }
    EXPECT_FALSE(usage.options.empty()) << "no options in the usage of " << nameOf(system);
    EXPECT_FALSE(usage.keys.empty()) << "no keys in the usage of " << nameOf(system);
    return usage;
}

std::string sourceFile(const std::string& path) {
    std::ifstream in(std::string(EMBERLET_SOURCE_DIR) + "/" + path, std::ios::binary);
    EXPECT_TRUE(in.good()) << "cannot read " << path;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> namesOf(const std::vector<Term>& terms) {
    std::vector<std::string> names;
    for (const Term& term : terms) {
        names.push_back(term.name);
    }
    return names;
}

std::string listed(const std::vector<std::string>& names) {
    std::string list;
    for (const std::string& name : names) {
        list += (list.empty() ? "" : ", ") + name;
    }
    return list.empty() ? "(none)" : list;
}

bool contains(const std::vector<std::string>& names, const std::string& name) {
    for (const std::string& each : names) {
        if (each == name) {
            return true;
        }
    }
    return false;
}

// The difference between a text's terms and the usage's, as the lines that say what to change:
// each term missing with `addition(term)`, the way to write it there, each one too many, and
// with `ordered` the order when only that differs. Empty when they agree.
template <typename Addition>
std::string differences(const std::string& file, const std::string& what,
                        const std::vector<std::string>& found, const std::vector<Term>& expected,
                        const std::string& source, Addition addition, bool ordered = true) {
    std::string lines;
    const std::vector<std::string> names = namesOf(expected);
    for (const Term& term : expected) {
        if (!contains(found, term.name)) {
            lines += file + ": " + what + ": no " + term.name + " (" + source + ": \"" +
                     term.meaning + "\"); add\n" + addition(term) + "\n";
        }
    }
    for (const std::string& name : found) {
        if (!contains(names, name)) {
            lines += file + ": " + what + ": " + name + " is not in " + source +
                     ": take it out, or add it to platform/command_line.cpp first\n";
        }
    }
    if (ordered && lines.empty() && found != names) {
        lines += file + ": " + what + ": in the order " + listed(found) + "; put them in " +
                 source + "'s: " + listed(names) + "\n";
    }
    return lines;
}

// Fails with the lines that say what to change, as they are written (no quotes, no escapes).
void expectNone(const std::string& lines) {
    EXPECT_TRUE(lines.empty()) << lines;
}

// ---- the manual page ----

// A roff request's words: the blank-separated ones, "quoted" ones whole.
std::vector<std::string> requestWords(const std::string& line) {
    std::vector<std::string> words;
    size_t at = line.find(' ');
    while (at != std::string::npos && at < line.size()) {
        at = line.find_first_not_of(' ', at);
        if (at == std::string::npos) {
            break;
        }
        size_t end = 0;
        if (line[at] == '"') {
            end = line.find('"', at + 1);
            words.push_back(line.substr(at + 1, end == std::string::npos ? end : end - at - 1));
            at = end == std::string::npos ? end : end + 1;
        } else {
            end = line.find(' ', at);
            words.push_back(line.substr(at, end == std::string::npos ? end : end - at));
            at = end;
        }
    }
    return words;
}

// Roff's text as it reads: \- is -, font changes and \& are dropped.
std::string unescaped(std::string text) {
    std::string plain;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            plain += text[i];
        } else if (text[i + 1] == '-' || text[i + 1] == '\\') {
            plain += text[++i];
        } else if (text[i + 1] == 'f' && i + 2 < text.size()) {
            i += 2;
        } else if (text[i + 1] == '&') {
            ++i;
        } else {
            plain += text[i];
        }
    }
    return plain;
}

// The term of a .TP entry: ".B \-\-fullscreen" is --fullscreen, ".BI \-\-fps= N" is --fps=N
// (the two-font requests join their words).
std::string termOf(const std::string& request) {
    const std::vector<std::string> words = requestWords(request);
    const bool joined = request.find(' ') == 3; // .BI, .BR, .IR: a font for each word
    std::string term;
    for (const std::string& word : words) {
        term += (term.empty() || joined ? "" : " ") + unescaped(word);
    }
    return term;
}

// The lines of the section .SH `name`, up to the next one.
std::vector<std::string> sectionOf(const std::string& page, const std::string& name) {
    std::vector<std::string> section;
    bool inside = false;
    for (const std::string& line : linesOf(page)) {
        if (line.rfind(".SH", 0) == 0) {
            inside = unescaped(trimmed(line.substr(3))) == name;
        } else if (inside) {
            section.push_back(line);
        }
    }
    return section;
}

// The terms of a section's entries, each the request on the line after its .TP (or .TQ, a
// second term of the same entry).
std::vector<std::string> entriesOf(const std::vector<std::string>& section) {
    std::vector<std::string> terms;
    for (size_t i = 0; i + 1 < section.size(); ++i) {
        if (section[i].rfind(".TP", 0) == 0 || section[i].rfind(".TQ", 0) == 0) {
            terms.push_back(termOf(section[i + 1]));
        }
    }
    return terms;
}

// How an option is written as a .TP entry's term: ".BI \-\-fps= N" for --fps=N.
std::string roffTerm(const std::string& name) {
    std::string escaped;
    for (char c : name) {
        escaped += c == '-' ? std::string("\\-") : std::string(1, c);
    }
    const size_t equals = escaped.find('=');
    if (equals == std::string::npos) {
        return ".B " + escaped;
    }
    return ".BI " + escaped.substr(0, equals + 1) + " " + escaped.substr(equals + 1);
}

const char manualPage[] = "packaging/emberlet.6.in";

TEST(Texts, ManualPageHasTheOptionsOfTheUsage) {
    const std::vector<std::string> found = entriesOf(sectionOf(sourceFile(manualPage), "OPTIONS"));
    expectNone(differences(manualPage, "OPTIONS", found, usageOf(OptionSystem::X11).options,
                           "the usage of X11", [](const Term& term) {
                               return ".TP\n" + roffTerm(term.name) + "\n(what it does, in full)";
                           }));
}

TEST(Texts, ManualPageHasTheKeysOfTheUsage) {
    const std::vector<std::string> found = entriesOf(sectionOf(sourceFile(manualPage), "KEYS"));
    expectNone(differences(
        manualPage, "KEYS", found, usageOf(OptionSystem::X11).keys, "the usage of X11",
        [](const Term& term) { return ".TP\n.B " + term.name + "\n(what it does, in full)"; }));
}

// The manual page quotes the help box's list of keys as the box shows it.
TEST(Texts, ManualPageQuotesTheHelpBox) {
    const std::vector<std::string> description = sectionOf(sourceFile(manualPage), "DESCRIPTION");
    std::string quoted;
    bool inside = false;
    for (const std::string& line : description) {
        if (line == ".nf" || line == ".fi") {
            inside = line == ".nf";
            if (!inside) {
                break;
            }
        } else if (inside) {
            quoted += unescaped(line) + "\n";
        }
    }
    const std::string box(helpText);
    const std::string list = box.substr(0, box.find("\n\n") + 1); // the lines before the blank
    EXPECT_EQ(quoted, list) << manualPage << ": the lines between .nf and .fi in DESCRIPTION are "
                            << "the help box's list of keys (helpText in app/win_main.cpp); write "
                            << "them as the box does";
}

// ---- the software centre's entry and the Debian package's description ----

TEST(Texts, MetainfoListsTheKeysOfTheUsage) {
    const char file[] = "packaging/org.emberlet.Emberlet.metainfo.xml.in";
    const std::string entry = sourceFile(file);
    const size_t start = entry.find("<description>");
    const std::string description = entry.substr(start, entry.find("</description>") - start);
    std::vector<std::string> found;
    const std::regex item("<li>\\s*(\\S+)");
    for (std::sregex_iterator at(description.begin(), description.end(), item), end; at != end;
         ++at) {
        found.push_back((*at)[1]);
    }
    expectNone(differences(file, "the keys' list (<ul> in <description>)", found,
                           usageOf(OptionSystem::X11).keys, "the usage of X11",
                           [](const Term& term) {
                               return "      <li>" + term.name + " " + term.meaning +
                                      "</li>  (its verb as the other items have it: \"turns\")";
                           }));
}

TEST(Texts, PackageDescriptionNamesTheKeysOfTheUsage) {
    const char file[] = "packaging/CMakeLists.txt";
    const std::string list = sourceFile(file);
    const size_t start = list.find("set(CPACK_DEBIAN_PACKAGE_DESCRIPTION");
    ASSERT_NE(start, std::string::npos) << file << " sets no CPACK_DEBIAN_PACKAGE_DESCRIPTION";
    const std::string description = list.substr(start, list.find(')', start) - start);
    for (const Term& key : usageOf(OptionSystem::X11).keys) {
        EXPECT_TRUE(std::regex_search(description, std::regex("\\b" + key.name + "\\b")))
            << file << ": CPACK_DEBIAN_PACKAGE_DESCRIPTION does not name " << key.name
            << " (the usage of X11: \"" << key.meaning << "\"); add \"" << key.name
            << " <what it does>\" to its sentence of keys";
    }
}

// ---- the README ----

// The first cells of the rows of each Markdown table whose header's first cell is one of
// `headers`.
std::vector<std::string> firstCells(const std::string& text,
                                    const std::vector<std::string>& headers) {
    std::vector<std::string> cells;
    bool inside = false;
    for (const std::string& line : linesOf(text)) {
        if (line.empty() || line[0] != '|') {
            inside = false;
            continue;
        }
        const std::string cell = trimmed(line.substr(1, line.find('|', 1) - 1));
        if (!inside) {
            inside = contains(headers, cell);
        } else if (cell.find_first_not_of("-:") != std::string::npos) {
            cells.push_back(cell);
        }
    }
    return cells;
}

// The `code spans` of `cells` that are options: "`--root`, `--window-id ID`" holds two.
std::vector<std::string> optionSpans(const std::vector<std::string>& cells) {
    std::vector<std::string> spans;
    const std::regex span("`(-[^`]*)`");
    for (const std::string& cell : cells) {
        for (std::sregex_iterator at(cell.begin(), cell.end(), span), end; at != end; ++at) {
            if (!contains(spans, (*at)[1])) {
                spans.push_back((*at)[1]);
            }
        }
    }
    return spans;
}

// The usage's options as the README writes them, with a blank for '=': `--fps N`.
std::vector<Term> spaced(std::vector<Term> options) {
    for (Term& option : options) {
        const size_t equals = option.name.find('=');
        if (equals != std::string::npos) {
            option.name[equals] = ' ';
        }
    }
    return options;
}

const char readme[] = "README.md";

TEST(Texts, ReadmeTablesHaveTheOptionsAndKeysOfTheUsage) {
    const std::string text = sourceFile(readme);
    const Usage usage = usageOf(OptionSystem::X11);
    expectNone(differences(readme, "the keys' table (| key | effect |)", firstCells(text, {"key"}),
                           usage.keys, "the usage of X11", [](const Term& term) {
                               return "| " + term.name + " | " + term.meaning + " |";
                           }));
    // The options are in two tables, the program's and the screen saver's; the order is theirs.
    expectNone(differences(
        readme, "the options' tables (| option | and | switch |)",
        optionSpans(firstCells(text, {"option", "switch"})), spaced(usage.options),
        "the usage of X11",
        [](const Term& term) { return "| `" + term.name + "` | " + term.meaning + " |"; }, false));
}

// The README's section on the page names each of the page's options as it goes in the address.
TEST(Texts, ReadmeHasTheAddressOfEachOptionOfThePage) {
    const std::string text = sourceFile(readme);
    const size_t start = text.find("Options go in the address:");
    ASSERT_NE(start, std::string::npos) << readme << " has no \"Options go in the address:\"";
    const std::string paragraph = text.substr(start, text.find("\n\n", start) - start);
    for (const Term& option : usageOf(OptionSystem::Web).options) {
        const std::string name = option.name.substr(2, option.name.find('=') - 2);
        EXPECT_TRUE(paragraph.find("`?" + name) != std::string::npos)
            << readme << ": \"Options go in the address:\" does not name " << option.name
            << " (the usage of the web page: \"" << option.meaning << "\"); add `?" << name
            << (option.name.find('=') == std::string::npos ? "" : "=VALUE") << "` there";
    }
}

// ---- the Windows package's readme ----

TEST(Texts, WindowsReadmeHasTheOptionsAndKeysOfTheUsage) {
    const char file[] = "packaging/windows/README.txt.in";
    const std::string text = sourceFile(file);
    const Usage usage = usageOf(OptionSystem::Windows);
    // The keys as the usage prints them, line for line: "  SPACE  turn the camera ...".
    std::string keys;
    for (const Term& key : usage.keys) {
        char line[200];
        std::snprintf(line, sizeof line, "  %-7s%s\n", key.name.c_str(), key.meaning.c_str());
        keys += line;
    }
    std::string written;
    const std::regex keyLine("  [A-Z][A-Z0-9]* +[^ ].*");
    for (const std::string& line : linesOf(text)) {
        if (std::regex_match(line, keyLine)) {
            written += line + "\n";
        }
    }
    EXPECT_EQ(written, keys)
        << file << ": the keys are not the usage's of Windows; put these lines there:\n"
        << keys;
    // Each option as a command typed in a console, "emberlet --fullscreen".
    std::vector<std::string> found;
    const std::regex typed("emberlet ((--|/)[^ )]*)");
    for (std::sregex_iterator at(text.begin(), text.end(), typed), end; at != end; ++at) {
        if (!contains(found, (*at)[1])) {
            found.push_back((*at)[1]);
        }
    }
    // (The readme's order is its own: the usual commands first.)
    expectNone(differences(
        file, "the console's commands", found, usage.options, "the usage of Windows",
        [](const Term& term) {
            char line[200];
            std::snprintf(line, sizeof line, "  emberlet %-14s %s", term.name.c_str(),
                          term.meaning.c_str());
            return std::string(line);
        },
        false));
}

// ---- the page's touch bar ----

struct Button {
    std::string code, key, label;
};

// The character a button types for a key of the usage (the page passes it on as WM_CHAR): a
// letter or digit is its capital's code. A key that types no character, as F11, has none.
std::string codeOf(const std::string& key) {
    if (key == "SPACE") {
        return "32";
    }
    if (key == "ENTER") {
        return "13";
    }
    if (key == "ESC") {
        return "27";
    }
    if (key.size() == 1) {
        return std::to_string(int(key[0]));
    }
    return "(none: " + key + " types no character)";
}

TEST(Texts, TouchBarHasAButtonForEachKeyOfTheUsage) {
    const char file[] = "packaging/web/index.html";
    const std::string page = sourceFile(file);
    const size_t start = page.find("<nav id=\"touch\"");
    ASSERT_NE(start, std::string::npos) << file << " has no <nav id=\"touch\">";
    const std::string bar = page.substr(start, page.find("</nav>", start) - start);
    // The keys the bar leaves out on purpose, each with its reason in a comment there.
    std::vector<std::string> without;
    std::smatch named;
    if (std::regex_search(bar, named, std::regex("data-without=\"([^\"]*)\""))) {
        std::istringstream words(named[1].str());
        for (std::string word; words >> word;) {
            without.push_back(word);
        }
    }
    std::vector<Button> buttons;
    const std::regex button(
        "<button[^>]*data-code=\"(\\d+)\"[^>]*title=\"([^\":]+):[^\"]*\"[^>]*>([^<]*)</button>");
    for (std::sregex_iterator at(bar.begin(), bar.end(), button), end; at != end; ++at) {
        buttons.push_back({(*at)[1], (*at)[2], (*at)[3]});
    }
    std::vector<std::string> found;
    for (const Button& each : buttons) {
        found.push_back(each.key);
        EXPECT_EQ(each.code, codeOf(each.key))
            << file << ": the button " << each.label << " is titled " << each.key
            << ", whose code is " << codeOf(each.key) << "; set its data-code to that";
    }
    std::vector<Term> keys;
    for (const Term& key : usageOf(OptionSystem::Web).keys) {
        if (!contains(without, key.name)) {
            keys.push_back(key);
        }
    }
    expectNone(differences(file, "the touch bar (<nav id=\"touch\">)", found, keys,
                           "the usage of the web page", [](const Term& term) {
                               return "  <button type=\"button\" data-code=\"" + codeOf(term.name) +
                                      "\" title=\"" + term.name + ": " + term.meaning +
                                      "\">(a word)</button>\n" + "or name " + term.name +
                                      " in the bar's data-without, with a comment that says why";
                           }));
    // Each paragraph of the README that names a button, as "*Turn* (SPACE)", names them all.
    std::vector<std::string> paragraphs(1);
    for (const std::string& line : linesOf(sourceFile(readme))) {
        if (line.empty() || line.rfind("- ", 0) == 0) {
            paragraphs.emplace_back();
        }
        paragraphs.back() += line + "\n";
    }
    int naming = 0;
    for (const std::string& paragraph : paragraphs) {
        const std::regex mention("\\*[A-Za-z]+\\* \\([A-Z0-9]+\\)");
        if (!std::regex_search(paragraph, mention)) {
            continue;
        }
        ++naming;
        for (const Button& each : buttons) {
            const std::string name = "*" + each.label + "* (" + each.key + ")";
            EXPECT_TRUE(paragraph.find(name) != std::string::npos)
                << readme << ": this paragraph names the touch bar's buttons but not " << name
                << "; add it there:\n"
                << paragraph;
        }
    }
    EXPECT_GT(naming, 0) << readme << " names none of the touch bar's buttons";
}

// The page's test checks the help box against its own copy of the help box's text.
TEST(Texts, PageTestHasTheHelpBoxText) {
    const char file[] = "tests/web/page_test.mjs";
    const std::string script = sourceFile(file);
    const size_t start = script.find("const helpText =");
    ASSERT_NE(start, std::string::npos) << file << " has no const helpText";
    // Its quoted pieces ('', "" or ``) joined with +, up to the ';'.
    std::string copy;
    for (size_t at = start + 16; at < script.size() && script[at] != ';'; ++at) {
        const char quote = script[at];
        if (quote != '\'' && quote != '"' && quote != '`') {
            continue;
        }
        for (++at; at < script.size() && script[at] != quote; ++at) {
            if (script[at] == '\\' && at + 1 < script.size()) {
                ++at;
                copy += script[at] == 'n' ? '\n' : script[at];
            } else {
                copy += script[at];
            }
        }
    }
    EXPECT_EQ(copy, std::string(helpText))
        << file << ": helpText is not the help box's text (helpText in app/win_main.cpp)";
}

} // namespace
