// The command reference page made at build time: it lists exactly the words
// of the command table, each described, aliases in one entry, the
// supervisors' commands marked.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

#include "display/commands/CommandReference.h"
#include "display/commands/CommandTable.h"

namespace {

using namespace commands;

// The words of the page's entries, in page order.
std::vector<std::string> PageWords(const std::string& page)
{
    // Both delimiters stay out of the result. For an entry holding .inf, the position moves 19
    // characters past the opening tag and the text up to the closing tag, 4 characters, is kept.
    // Moving past the tag also keeps the next search from finding the same one again.
    static const std::string kOpen = "<code class=\"word\">";
    std::vector<std::string> words;
    for (size_t at = page.find(kOpen); at != std::string::npos; at = page.find(kOpen, at)) {
        at += kOpen.size();
        words.push_back(page.substr(at, page.find("</code>", at) - at));
    }
    return words;
}

std::vector<std::string> TableWords()
{
    std::vector<std::string> words;
    for (const CommandRow& row : CommandTable())
        words.emplace_back(row.word);
    return words;
}

// The page's entry (from <dt> to </dd>) that names the word.
std::string EntryOf(const std::string& page, const std::string& word)
{
    // The tags on both sides make this a whole-word match, so asking for .inf does not stop at
    // .info.
    const size_t at = page.find("<code class=\"word\">" + word + "</code>");
    if (at == std::string::npos)
        return {};
    // The search runs backwards from the word, so an alias listed second still yields the whole
    // entry. Leaving the tag unclosed lets it match with or without attributes.
    const size_t start = page.rfind("<dt", at);
    return page.substr(start, page.find("</dd>", at) - start);
}

TEST(CommandReference, BuiltPageListsEveryWordOfTheTableOnce)
{
    std::ifstream file(PYM_HELP_DIR "/command_reference.html", std::ios::binary);
    // Stops here, because every later check would only be comparing an empty page.
    ASSERT_TRUE(file) << "the build did not make " PYM_HELP_DIR "/command_reference.html";
    std::stringstream text;
    text << file.rdbuf();
    const std::string page = text.str();
    EXPECT_EQ(page.find(kCommandReferenceMarker), std::string::npos);
    EXPECT_NE(page.find("<h1>PYM Command Reference</h1>"), std::string::npos);

    std::vector<std::string> listed = PageWords(page);
    std::vector<std::string> table = TableWords();
    // Two empty lists would compare equal, so an empty table has to fail on its own.
    ASSERT_FALSE(table.empty());
    // Sorting takes page order out of the comparison. Duplicates are kept, so a word listed twice
    // on the page but once in the table fails.
    std::sort(listed.begin(), listed.end());
    std::sort(table.begin(), table.end());
    EXPECT_EQ(listed, table);
}

TEST(CommandReference, EveryWordIsDescribedAndEveryDescriptionNamesAWord)
{
    // This covers words without a description; the loop below covers the other direction,
    // descriptions whose word is not in the table.
    EXPECT_EQ(UndescribedCommandWords(), std::vector<std::string>{}) << "describe the new commands";
    const std::vector<std::string> table = TableWords();
    std::set<std::string> described;
    for (const CommandDescription& description : CommandDescriptions()) {
        SCOPED_TRACE(description.word);
        EXPECT_NE(std::find(table.begin(), table.end(), description.word), table.end()) << "no such command";
        // The insert reports false when the set already holds the word, which is how a second
        // description shows up.
        EXPECT_TRUE(described.insert(description.word).second) << "described twice";
    }
}

TEST(CommandReference, EntriesJoinAliasesMarkSupervisorsAndShowTheForms)
{
    // Checks the generated text directly, so this test does not depend on the page file.
    const std::string page = CommandReferenceHtml();
    struct Row {
        std::string word;
        std::vector<std::string> inEntry;
        std::vector<std::string> notInEntry;
        const char* note;
    };
    const Row rows[] = {
        {".centre", {"<code class=\"word\">.center</code>, <code class=\"word\">.centre</code>"}, {}, "an alias"},
        {".inf", {"<code class=\"word\">.info</code>, <code class=\"word\">.inf</code>"}, {}, "another alias"},
        {".ghost", {"Supervisors and admins only."}, {}, "a supervisors' command"},
        {".qt", {"<code>.qt <var>aircraft</var></code>"}, {"Supervisors and admins only."}, "anyone's command"},
        {".qx", {"<li><code>.qx /OK <var>aircraft</var></code></li>"}, {}, "a keyword among the forms"},
        {".ss", {"<li><code>.ss</code></li>", "<li><code>.ss <var>aircraft</var></code></li>"}, {},
         "the word alone as a form"},
        {".sep", {"may not hold &quot;|&quot;."}, {}, "text is escaped"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.note);
        const std::string entry = EntryOf(page, row.word);
        // An empty entry would pass all the notInEntry checks, so a missing word ends the test
        // first.
        ASSERT_FALSE(entry.empty()) << row.word;
        for (const std::string& part : row.inEntry)
            EXPECT_NE(entry.find(part), std::string::npos) << part << " in " << entry;
        for (const std::string& part : row.notInEntry)
            EXPECT_EQ(entry.find(part), std::string::npos) << part << " in " << entry;
    }
    // A template without the marker gives an empty result rather than the unchanged template.
    EXPECT_EQ(FillCommandReferencePage("<html>no marker</html>"), "");
}

}  // namespace
