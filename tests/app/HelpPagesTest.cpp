// The help pages tell a new author what the program does: how the property
// box opens, the recording hot keys and the Pause button, the limit of a
// recording's working file, which working files stay after Exit, and how
// soon a stopped playback falls silent. Every page is reached from the
// contents page, and every link between pages leads somewhere.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string helpPage(const std::string& name) {
    std::ifstream in(std::string(VELMORA_SOURCE_ROOT) + "/help/" + name);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

// The names of the pages in the help folder.
std::set<std::string> pageNames() {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(VELMORA_SOURCE_ROOT) + "/help"))
        if (entry.path().extension() == ".htm")
            names.insert(entry.path().filename().string());
    return names;
}

std::string allPages() {
    std::string all;
    for (const std::string& page : pageNames())
        all += helpPage(page);
    return all;
}

// The targets of the links in a text, as written.
std::vector<std::string> linksIn(const std::string& text) {
    static const std::regex href("href=\"([^\"]*)\"");
    std::vector<std::string> links;
    for (std::sregex_iterator i(text.begin(), text.end(), href), end; i != end; ++i)
        links.push_back((*i)[1].str());
    return links;
}

std::vector<std::string> linksOf(const std::string& page) {
    return linksIn(helpPage(page));
}

TEST(HelpPages, TellWhatTheProgramDoes) {
    struct Case {
        const char* page;
        const char* says;
    };
    const std::vector<Case> cases{
        {"objects.htm", "right mouse button"},
        {"objects.htm", "F10"},
        {"keys.htm", "F10"},
        {"recording.htm", "<b>Pause</b>"},
        {"recording.htm", "Alt+P"},
        {"recording.htm", "Alt+X"},
        {"recording.htm", "Alt+U"},
        {"recording.htm", "Alt+S"},
        {"keys.htm", "Alt+P"},
        {"keys.htm", "Alt+X"},
        {"recording.htm", "52428800 bytes"},
        {"recording.htm", "less than a minute"},
        // Which working files Exit and close remove, which stay, and that they may go.
        {"vuduziv.htm", "if this run made that file"},
        {"vuduziv.htm", "the sound working file <tt>Sound.dat</tt> in the data directory"},
        {"vuduziv.htm", "you may delete"},
        {"files.htm", "beside it (<tt>file.dat</tt>"},
        {"sound.htm", "falls silent within one 4096-byte"},
    };
    for (const Case& c : cases)
        EXPECT_NE(helpPage(c.page).find(c.says), std::string::npos) << c.page << " says " << c.says;
    EXPECT_EQ(allPages().find("long sessions stay small"), std::string::npos)
        << "the size limit contradicts it";
    EXPECT_EQ(allPages().find("lives only while the program runs"), std::string::npos)
        << "working files stay after Exit";
}

TEST(HelpPages, EveryPageIsInTheContents) {
    const std::string start = helpPage("vuduziv.htm");
    const size_t from = start.find("<h2>Contents</h2>");
    ASSERT_NE(from, std::string::npos);
    std::set<std::string> listed;
    for (const std::string& link : linksIn(start.substr(from, start.find("</ul>", from) - from)))
        listed.insert(link.substr(0, link.find('#')));
    for (const std::string& page : pageNames()) {
        if (page != "vuduziv.htm") {
            EXPECT_EQ(listed.count(page), 1u) << page << " is not in the contents";
        }
    }
}

TEST(HelpPages, EveryLinkLeadsToAPageAndItsPlace) {
    const std::set<std::string> pages = pageNames();
    for (const std::string& page : pages)
        for (const std::string& link : linksOf(page)) {
            const size_t hash = link.find('#');
            const std::string target = hash == std::string::npos ? link : link.substr(0, hash);
            if (!target.empty()) {
                EXPECT_EQ(pages.count(target), 1u) << page << " links to " << link;
            }
            if (hash != std::string::npos && (target.empty() || pages.count(target))) {
                const std::string anchor = "name=\"" + link.substr(hash + 1) + "\"";
                EXPECT_NE(helpPage(target.empty() ? page : target).find(anchor), std::string::npos)
                    << page << " links to " << link;
            }
        }
}

} // namespace
