// Checks the application directory the build lays out: every picture
// decodes at the size its screen needs, the INI files hold what the screens
// read, every text key exists in both languages, the lists file is sound and
// the More pages' links resolve.
#include <gtest/gtest.h>

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <stb_image.h>

#include <libintl.h>

#include <algorithm>
#include <cctype>
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path kApp = VELMARK_APP_DIR;
const fs::path kSkins = kApp / "skins";
const fs::path kMore = kSkins / "More";

std::string readText(fs::path const& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string upper(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::string trimSpaces(std::string const& text) {
    auto first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

struct Section {
    std::string name;
    std::vector<std::pair<std::string, std::string>> entries;

    // The first value of key, as the program's lookups see it (names ignore case).
    std::string value(std::string const& key) const {
        for (auto const& [k, v] : entries)
            if (upper(k) == upper(key))
                return v;
        return {};
    }
};

// Reads INI text by the program's rules: "//" lines are comments, ";" cuts
// the rest of a line, tabs vanish, spaces are trimmed around names and values.
std::vector<Section> readIni(fs::path const& path) {
    std::vector<Section> sections;
    std::istringstream text(readText(path));
    std::string line;
    while (std::getline(text, line)) {
        std::erase(line, '\r');
        line = trimSpaces(line);
        std::erase(line, '\t');
        if (line.rfind("//", 0) == 0)
            continue;
        line = line.substr(0, line.find(';'));
        if (line.empty())
            continue;
        auto close = line.rfind(']');
        if (line[0] == '[' && close != std::string::npos) {
            sections.push_back({trimSpaces(line.substr(1, close - 1)), {}});
        } else if (!sections.empty()) {
            auto eq = line.find('=');
            std::string key = trimSpaces(line.substr(0, eq));
            std::string value = eq == std::string::npos ? "" : trimSpaces(line.substr(eq + 1));
            sections.back().entries.emplace_back(key, value);
        }
    }
    return sections;
}

Section const* findSection(std::vector<Section> const& sections, std::string const& name) {
    for (auto const& section : sections)
        if (upper(section.name) == upper(name))
            return &section;
    return nullptr;
}

// Looks a key up the way the toolkit does: gettext domain "Localizable"
// bound to the bundle's locale folder, the language chosen by LANGUAGE.
std::string localized(std::string const& lang, std::string const& key) {
    setenv("LANGUAGE", lang.c_str(), 1);
    std::setlocale(LC_ALL, "C.UTF-8");
    // Naming the text domain again is how a program tells gettext that the
    // environment changed; otherwise it keeps answering from its cache.
    textdomain("Localizable");
    bindtextdomain("Localizable", (kApp / "locale").c_str());
    bind_textdomain_codeset("Localizable", "UTF-8");
    return dgettext("Localizable", key.c_str());
}

TEST(Bundle, PicturesDecodeAtTheSizeTheirScreensNeed) {
    struct Picture {
        char const* path;
        int width, height;
    };
    // Sizes are those of the rectangles the pictures fill.
    Picture const pictures[] = {
        {"sysbg.png", 320, 367},      // memory page 0,0 - 320,367
        {"procbg.png", 320, 367},     // process page
        {"arrow.png", 13, 105},       // needle view 152,50 - 165,155
        {"clean.png", 160, 40},       // clean button 80,321 - 240,361
        {"indicator.png", 282, 21},   // top-three button 19,181 - 301,202
        {"kill.png", 160, 35},        // end-process button 80,309 - 240,344
        {"update.png", 50, 34},       // refresh button 260,5 - 310,39
        {"OskaLOGO.png", 59, 29},     // logo 12,6 - 71,35
        {"navbar.png", 320, 44},      // top bar 0,0 - 320,44
        {"tabbar.png", 320, 49},      // tab bar 0,411 - 320,460
        {"tab_memory.png", 30, 30},
        {"tab_process.png", 30, 30},
        {"tab_more.png", 30, 30},
        {"backL.png", 14, 30},        // back button: left end,
        {"backM.png", 4, 30},         // stretched middle,
        {"backR.png", 8, 30},         // right end
        {"More/back.png", 58, 30},    // More screen's back button 8,7 - 66,37
        {"More/done.png", 58, 30},    // and its cancel button 254,7 - 312,37
    };
    std::set<fs::path> listed;
    for (auto const& picture : pictures) {
        SCOPED_TRACE(picture.path);
        fs::path path = kSkins / picture.path;
        listed.insert(path);
        int width = 0, height = 0, channels = 0;
        // A full decode, not just the header, so a damaged file fails here.
        unsigned char* pixels = stbi_load(path.c_str(), &width, &height, &channels, 4);
        ASSERT_NE(pixels, nullptr) << stbi_failure_reason();
        stbi_image_free(pixels);
        EXPECT_EQ(width, picture.width);
        EXPECT_EQ(height, picture.height);
    }
    // A picture laid out but missing from the table has no size check.
    for (auto const& entry : fs::recursive_directory_iterator(kSkins)) {
        if (entry.path().extension() == ".png") {
            EXPECT_TRUE(listed.count(entry.path())) << "unchecked picture " << entry.path();
        }
    }
}

TEST(Bundle, SkinFilesHoldTheKeysTheScreensRead) {
    struct Key {
        char const* file;
        char const* section;
        char const* key;
    };
    Key const keys[] = {
        {"Default.ini", "navbar", "backimg"},         // top bar
        {"Default.ini", "navbar", "returnLImg"},
        {"Default.ini", "navbar", "returnMImg"},
        {"Default.ini", "navbar", "returnRImg"},
        {"Default.ini", "bottombar", "backimg"},      // tab bar
        {"More/NavBar.ini", "navbar", "backimg"},     // More screen's bar
        {"More/MoreInfo.ini", "navbar", "height"},
        {"More/MoreInfo.ini", "cancel button", "title"},
        {"More/MoreInfo.ini", "cancel button", "rect"},
        {"More/MoreInfo.ini", "cancel button", "backimg"},
        {"More/MoreInfo.ini", "back button", "title"},
        {"More/MoreInfo.ini", "back button", "rect"},
        {"More/MoreInfo.ini", "back button", "backimg"},
        {"More/MoreInfo.ini", "main", "height"},
        {"More/MoreInfo.ini", "url", "url"},
    };
    for (auto const& key : keys) {
        SCOPED_TRACE(std::string(key.file) + " [" + key.section + "] " + key.key);
        auto sections = readIni(kSkins / key.file);
        auto const* section = findSection(sections, key.section);
        ASSERT_NE(section, nullptr);
        EXPECT_FALSE(section->value(key.key).empty());
    }

    // The More screen falls back to its defaults on a rectangle that is not
    // exactly four numbers, and on heights outside the screen.
    auto more = readIni(kMore / "MoreInfo.ini");
    for (char const* button : {"cancel button", "back button"}) {
        SCOPED_TRACE(button);
        EXPECT_TRUE(std::regex_match(findSection(more, button)->value("rect"),
                                     std::regex(R"(\d+,\d+,\d+,\d+)")));
    }
    int barHeight = std::atoi(findSection(more, "navbar")->value("height").c_str());
    int pageBottom = std::atoi(findSection(more, "main")->value("height").c_str());
    EXPECT_TRUE(barHeight > 0 && barHeight < pageBottom && pageBottom <= 460);
}

TEST(Bundle, TabBarDeclaresTheThreePagesInOrder) {
    // The controller selects tabs by position: 0 memory, 1 process list.
    auto tabs = readIni(kSkins / "bottombar.ini");
    std::vector<std::string> actions;
    for (auto const& tab : tabs) {
        SCOPED_TRACE(tab.name);
        actions.push_back(tab.value("action"));
        EXPECT_EQ(upper(tab.value("type")), "BUTTON");
        EXPECT_TRUE(std::regex_match(tab.value("rect"), std::regex(R"(\d+,\d+,\d+,\d+)")));
        EXPECT_FALSE(tab.value("title").empty());
        EXPECT_FALSE(tab.value("img1").empty());
    }
    EXPECT_EQ(actions, (std::vector<std::string>{"memClean", "memList", "more"}));
}

TEST(Bundle, PicturesNamedBySkinFilesExist) {
    // Each file's pictures are looked up in its own folder, then in skins/.
    for (char const* file : {"Default.ini", "bottombar.ini", "More/NavBar.ini", "More/MoreInfo.ini"}) {
        fs::path ini = kSkins / file;
        for (auto const& section : readIni(ini))
            for (auto const& [key, value] : section.entries) {
                std::string name = upper(key);
                bool isPicture = name == "BACKIMG" || std::regex_match(name, std::regex(R"(IMG\d+|RETURN[LMR]IMG)"));
                if (!isPicture)
                    continue;
                SCOPED_TRACE(std::string(file) + " " + key + " = " + value);
                EXPECT_TRUE(fs::exists(ini.parent_path() / value) || fs::exists(kSkins / value));
            }
    }
}

TEST(Bundle, EveryTextKeyHasEnglishAndChineseText) {
    // The keys the screens name, then the title keys the layout files name.
    std::vector<std::string> keys = {
        "AppTitle", "Update", "MemUseTitle", "cleanAlertTitle", "killAlertTitle",
        "noteViewTitle", "cancel", "confirm", "close", "cleanMemCount", "cleanMemNote",
        "selfClean", "killAlertMessage", "killGoneTitle", "killFailedTitle",
        "killNotPermitted",                                           // controller
        "OneKeyClean", "MemUsedList", "freeMem", "totalMem",          // memory page
        "MemSort", "NameSort", "inputTitle", "CloseCurProc",          // process page
        "moreCancel", "moreBack",                                     // More screen
        "CLICK_NEXT_READ", "NONE_NEXT_READ", "CLICK_LAST_READ", "NONE_LAST_READ",  // web view
    };
    for (auto const& tab : readIni(kSkins / "bottombar.ini"))
        keys.push_back(tab.value("title"));
    auto more = readIni(kMore / "MoreInfo.ini");
    for (char const* button : {"cancel button", "back button"})
        keys.push_back(findSection(more, button)->value("title"));

    for (auto const& key : keys) {
        SCOPED_TRACE(key);
        // gettext answers a missing key with the key itself; every text
        // differs from its key, so an equal answer means a missing entry.
        std::string english = localized("en", key);
        std::string chinese = localized("zh_CN", key);
        EXPECT_NE(english, key);
        EXPECT_NE(chinese, key);
        // A Chinese entry left in English; only the program's name stays.
        if (key != "AppTitle") {
            EXPECT_NE(chinese, english);
        }
    }
    EXPECT_EQ(localized("zh_CN", "OneKeyClean"), "一键清理");
}

TEST(Bundle, ListsFileNamesMatchableProcesses) {
    // Parsed as the program parses it: no network, no entity substitution.
    xmlDocPtr doc = xmlReadFile((kApp / "ProcList.xml").c_str(), nullptr, XML_PARSE_NONET);
    ASSERT_NE(doc, nullptr);
    xmlNodePtr root = xmlDocGetRootElement(doc);
    ASSERT_NE(root, nullptr);
    EXPECT_STREQ(reinterpret_cast<char const*>(root->name), "processList");

    std::map<std::string, std::vector<std::string>> lists;
    for (xmlNodePtr list = root->children; list; list = list->next) {
        if (list->type != XML_ELEMENT_NODE)
            continue;
        std::string listName = reinterpret_cast<char const*>(list->name);
        for (xmlNodePtr item = list->children; item; item = item->next) {
            if (item->type != XML_ELEMENT_NODE || xmlStrcmp(item->name, BAD_CAST "processName"))
                continue;
            xmlChar* content = xmlNodeGetContent(item);
            lists[listName].push_back(reinterpret_cast<char const*>(content));
            xmlFree(content);
        }
    }
    xmlFreeDoc(doc);

    auto const& black = lists["blackList"];
    auto const& white = lists["whiteList"];
    EXPECT_FALSE(black.empty());
    EXPECT_NE(std::find(white.begin(), white.end(), "Velmark_1"), white.end());
    std::set<std::string> whiteUpper;
    for (auto const& name : white)
        whiteUpper.insert(upper(name));
    for (auto const* list : {&black, &white})
        for (auto const& name : *list) {
            SCOPED_TRACE(name);
            // Linux keeps at most 15 bytes of a command name; a longer name,
            // or one with white space around it, never matches a process.
            EXPECT_FALSE(name.empty());
            EXPECT_LE(name.size(), 15u);
            EXPECT_EQ(name.find_first_of(" \t\r\n"), std::string::npos);
        }
    // One-key clean ignores the white list and matches without regard to case.
    for (auto const& name : black) {
        SCOPED_TRACE(name);
        EXPECT_EQ(whiteUpper.count(upper(name)), 0u);
    }
}

TEST(Bundle, MorePagesLinkToEachOtherAndTheirLinksResolve) {
    auto first = findSection(readIni(kMore / "MoreInfo.ini"), "url")->value("url");
    EXPECT_TRUE(fs::exists(kMore / first)) << first;

    std::set<std::string> pages, linked;
    std::regex reference(R"re((?:href|src)="([^"]*)")re");
    for (auto const& entry : fs::directory_iterator(kMore)) {
        if (entry.path().extension() != ".html")
            continue;
        std::string page = entry.path().filename();
        pages.insert(page);
        std::string html = readText(entry.path());
        for (std::sregex_iterator it(html.begin(), html.end(), reference), end; it != end; ++it) {
            std::string target = (*it)[1];
            if (target.empty() || target[0] == '#' || target.find(':') != std::string::npos)
                continue;  // in-page anchors and other schemes
            target = target.substr(0, target.find_first_of("#?"));
            SCOPED_TRACE(page + " -> " + target);
            EXPECT_TRUE(fs::exists(kMore / target));
            if (target != page)
                linked.insert(target);
        }
    }
    // Every page is reachable from another one, so history and back are used.
    for (auto const& page : pages)
        EXPECT_TRUE(linked.count(page)) << page << " is linked from no other page";
    EXPECT_GE(pages.size(), 3u);
}

}  // namespace
