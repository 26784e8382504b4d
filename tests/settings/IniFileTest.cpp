/*
 * Checks CIniFile from the outside: small files go into a temporary folder, are loaded, and the
 * values, load outcome and text to be saved are compared with what is expected. Layout is compared
 * as whole text, so a moved key, a lost blank or a wrong line end shows. The expected tables are
 * written with LF and passed through Crlf, because the class writes CR LF. Fixtures are copied
 * before use, which keeps the originals out of reach of a save. The longer tests build on one
 * object step by step, so the order of their statements matters.
 */
#include <filesystem>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "settings/IniFile.h"
#include "tests/settings/SettingsTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

using test::Crlf;

// The copy goes with the temporary folder on return; the bytes live on in the returned string.
std::string FixtureBytes(const std::string& name)
{
    test::TempDir dir;
    std::filesystem::copy_file(test::FixturePath("settings/fixtures/" + name), dir.File(name));
    return dir.Read(name);
}

// Loads text (LF line ends as given) from a temporary file.
CIniFile LoadText(const test::TempDir& dir, const std::string& text, bool* loaded = nullptr)
{
    // The name is fixed, so a second call with the same folder replaces the first file.
    dir.Write("t.ini", text);
    CIniFile ini(dir.File("t.ini"));
    bool result = ini.Load();
    // Callers that pass no pointer notice a failed load only through their later checks on the
    // content.
    if (loaded != nullptr)
        *loaded = result;
    return ini;
}

TEST(IniFile, FixturesRoundTripByteForByte)
{
    for (const char* name : {"roundtrip.ini", "badline.ini"}) {
        SCOPED_TRACE(name);
        test::TempDir dir;
        std::filesystem::copy_file(test::FixturePath(std::string("settings/fixtures/") + name), dir.File("in.ini"));
        CIniFile ini(dir.File("in.ini"));
        bool loaded = ini.Load();
        // The malformed fixture has to fail, and it is not saved: a failed load keeps only part of
        // the file, so there is nothing to compare.
        if (std::string(name) == "badline.ini") {
            EXPECT_FALSE(loaded);
            continue;
        }
        ASSERT_TRUE(loaded);
        // Saving under another name keeps the input intact for the byte comparison.
        ini.SetPath(dir.File("out.ini"));
        ASSERT_TRUE(ini.Save().ok());
        EXPECT_EQ(dir.Read("out.ini"), dir.Read("in.ini"));
    }
}

TEST(IniFile, RoundTripFixtureReadsAsWritten)
{
    test::TempDir dir;
    std::filesystem::copy_file(test::FixturePath("settings/fixtures/roundtrip.ini"), dir.File("r.ini"));
    CIniFile ini(dir.File("r.ini"));
    ASSERT_TRUE(ini.Load());
    // Keys before the first header live in a section with an empty name, which comes first here
    // because the file begins with one.
    EXPECT_EQ(ini.GetSectionName(0), "");
    EXPECT_EQ(ini.GetValue("", "orphan"), "1");
    EXPECT_EQ(ini.GetValue("default", " SPACED KEY "), " spaced value ");
    EXPECT_EQ(ini.GetValue("Default", "a"), "b=c");
    // A key that is present with an empty value counts as found, so the default is not used.
    EXPECT_EQ(ini.GetValue("Default", "empty", "dflt"), "");
    EXPECT_EQ(ini.GetValue("Default", "", "dflt"), "no name");
    EXPECT_EQ(ini.GetValue("Default", "Semi"), "1;2#3");
    // The bytes 0xE9 and 0xFC are single-byte letters, not UTF-8; they have to come back
    // unchanged.
    EXPECT_EQ(ini.GetValue("Default", "RealName"), "Jos\xe9 M\xfcller");
    EXPECT_EQ(ini.GetValue("tower [east]", "VisRange"), "250nm");
    EXPECT_EQ(ini.GetInt("tower [east]", "VisRange", 150), 150) << "not wholly a number";
    EXPECT_EQ(ini.GetSectionComments(ini.FindSection("Default")),
              (std::vector<std::string>{"a section comment", "another one"}));
    EXPECT_EQ(ini.GetHeaderComments(), (std::vector<std::string>{"PYM settings file", " kept with its blank"}));
    // [A] then [a]: two sections, the key in the first.
    EXPECT_EQ(ini.FindSection("a"), ini.FindSection("A"));
    EXPECT_EQ(ini.GetSectionName(ini.FindSection("a")), "A");
    // Access by name reaches only the first section of that name. The later [a] can be had by its
    // index alone.
    EXPECT_EQ(ini.GetKeyCount("a"), 1);
}

TEST(IniFile, ReadingRulesAndSaveLayout)
{
    test::TempDir dir;
    std::filesystem::copy_file(test::FixturePath("settings/fixtures/comments.ini"), dir.File("c.ini"));
    CIniFile ini(dir.File("c.ini"));
    ASSERT_TRUE(ini.Load());
    ini.SetPath(dir.File("out.ini"));
    ASSERT_TRUE(ini.Save().ok());
    EXPECT_EQ(dir.Read("out.ini"), FixtureBytes("comments.expected.ini"));
}

TEST(IniFile, GrammarTable)
{
    // In the expected text each section ends with an empty line. Two rows are worth tracing: in
    // "x[y]=1" the '[' comes before the '=', so the line is the header y and the x is lost; in
    // "[A] k=1 [a] k=2" the second header adds a section, but its key line changes k in the first
    // one.
    struct Row {
        const char* input;     // LF or CR LF, as the file holds it
        const char* expected;  // what Save writes, LF shown for CR LF
        const char* note;
    };
    const Row rows[] = {
        {"k=1\n[S]\nx=2\n", "[]\nk=1\n\n[S]\nx=2\n\n", "keys before any header go to the empty-named section"},
        {"[A]\nk=1\n[a]\nk=2\n", "[A]\nk=2\n\n[a]\n\n", "repeated header: second section empty, last value wins"},
        {"[ my section ]\n key = value \n", "[ my section ]\n key = value \n\n", "blanks are kept"},
        {"[S]\nx[y]=1\n", "[S]\n\n[y]\n\n", "a '[' before '=' makes a header"},
        {"[S]\na;b=1\n", "[S]\n;b=1\n\n", "a ';' before '=' makes a comment"},
        {"[A]\n[B\nk=1\n", "[A]\nk=1\n\n", "header without ']' is ignored"},
        {"[S]\r\r\nk=v\r\r\n", "[S]\nk=v\n\n", "one extra CR before CR LF goes too"},
        {"[S]\r\nk=v", "[S]\nk=v\n\n", "last line without a line end"},
        {"# first\n[S]\n#\n", "; first\n\n[S]\n;\n\n", "'#' comments are written with ';'"},
        {"[S]\nk=1\nk=2\nK=3\n", "[S]\nk=3\n\n", "a repeated key keeps its place and takes the last value"},
        {"[S]\nno marks here\n\n\nk=\n", "[S]\nk=\n\n", "lines without marks and empty lines vanish"},
        {"[S]\n=x\n", "[S]\n=x\n\n", "a key with the empty name"},
        {"[]]\n", "[]]\n\n", "the last ']' closes the name"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.note);
        test::TempDir dir;
        bool loaded = false;
        // ToText gives the text without writing a file, so a failing row points at reading or
        // layout and not at the disk.
        CIniFile ini = LoadText(dir, row.input, &loaded);
        EXPECT_TRUE(loaded);
        EXPECT_EQ(ini.ToText(), Crlf(row.expected));
    }
}

// The number printed is the value of the byte that begins the refused line, as a signed char: a
// tab is 9, DEL is 127, and 0xEF, the first byte of the mark, is 239 - 256 = -17. Files without a
// section fail as well, but print nothing.
TEST(IniFile, BadFilesFailWithTheMessage)
{
    struct Row {
        const char* input;
        IniLoadOutcome outcome;
        const char* printed;
        const char* note;
    };
    const Row rows[] = {
        {"[A]\nk=1\n\tk=2\n[B]\n", IniLoadOutcome::BadLine, "Failing on char 9\n", "a line beginning with a tab"},
        {"\xEF\xBB\xBF[A]\nk=1\n", IniLoadOutcome::BadLine, "Failing on char -17\n", "a UTF-8 byte-order mark"},
        {"[A]\n\x7Fk=1\n", IniLoadOutcome::BadLine, "Failing on char 127\n", "DEL is not printable"},
        {";only\n#comments\n", IniLoadOutcome::NoSections, "", "only comments"},
        {"", IniLoadOutcome::NoSections, "", "an empty file"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.note);
        test::TempDir dir;
        dir.Write("bad.ini", row.input);
        CIniFile ini(dir.File("bad.ini"));
        // Googletest allows one capture of stdout at a time, so each one has to be ended before
        // the next begins.
        testing::internal::CaptureStdout();
        bool loaded = ini.Load();
        std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_FALSE(loaded);
        EXPECT_EQ(ini.GetLoadOutcome(), row.outcome);
        EXPECT_EQ(printed, row.printed);
        EXPECT_EQ(dir.Read("bad.ini"), row.input) << "a failed read writes nothing";
    }

    test::TempDir dir;
    dir.Write("partial.ini", "[A]\nk=1\n\tbad\n[B]\nk=2\n");
    // Reading stops at the tab in the third line: [A] with k is already stored, [B] is never
    // reached. A caller that goes on after a failed load therefore works with part of the file.
    CIniFile partial(dir.File("partial.ini"));
    testing::internal::CaptureStdout();
    EXPECT_FALSE(partial.Load());
    // Called only to end the capture; the text is dropped, as the table above has checked it.
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(partial.GetSectionCount(), 1) << "what came before the bad line stays";
    EXPECT_EQ(partial.GetValue("A", "k"), "1");

    CIniFile missing(dir.File("nothing.ini"));
    EXPECT_FALSE(missing.Load());
    EXPECT_EQ(missing.GetLoadOutcome(), IniLoadOutcome::Missing);
    // A folder exists but cannot be read as a file, so the outcome differs from that of a missing
    // path.
    CIniFile directory(dir.path());
    EXPECT_FALSE(directory.Load());
    EXPECT_EQ(directory.GetLoadOutcome(), IniLoadOutcome::Unreadable);
}

TEST(IniFile, LookupsFoldOnlyAsciiLetters)
{
    test::TempDir dir;
    CIniFile ini = LoadText(dir, "[Caf\xc9]\nVisRange=5\n[Tower]\nKey=1\n");
    EXPECT_EQ(ini.GetInt("tower", "key", 0), 1);
    EXPECT_EQ(ini.GetInt("TOWER", "KEY", 0), 1);
    // The C folds to c while the byte 0xC9 matches itself. The next check uses 0xE9, the small
    // form of that letter in Latin-1, and finds nothing.
    EXPECT_EQ(ini.FindSection("caf\xc9"), 0) << "A-Z fold";
    EXPECT_EQ(ini.FindSection("Caf\xe9"), -1) << "accented letters do not fold";
    EXPECT_EQ(ini.GetValue("nothing", "Key", "d"), "d");
    // Indexes out of range are answered with -1 or an empty string, so callers may probe without
    // checking the count first.
    EXPECT_EQ(ini.FindKey(7, "Key"), -1);
    EXPECT_EQ(ini.GetKeyName("Tower", 1), "");
    EXPECT_EQ(ini.GetSectionName(-1), "");
}

TEST(IniFile, TypedValues)
{
    test::TempDir dir;
    CIniFile ini = LoadText(dir, "[S]\nb2=2\nbm=-1\nbyes=yes\nn=0\nf=1.5x\n"
                                 "fnan=nan\nfinf=-Infinity\nfhuge=4e500\nftiny=-1e-400\n");
    // Any number other than zero is true, negative ones included.
    EXPECT_TRUE(ini.GetBool("S", "b2", false));
    EXPECT_TRUE(ini.GetBool("S", "bm", false));
    // What is not wholly a number reads as the default, as for an integer.
    EXPECT_TRUE(ini.GetBool("S", "byes", true));
    // The same value is asked for with both defaults: only a result that follows the default
    // passes both checks.
    EXPECT_FALSE(ini.GetBool("S", "byes", false));
    EXPECT_FALSE(ini.GetBool("S", "n", true));
    EXPECT_TRUE(ini.GetBool("S", "absent", true));
    // An integer is the whole value or the default: atoi would read "1e9" as 1.
    const struct {
        const char* value;
        int expected;
    } integers[] = {
        {"  42 ", 42},       {"-7", -7},         {"+7", 7},       {"99999999999", 2147483647},
        {"-99999999999", -2147483647 - 1},        {"1e9", 99},     {"42abc", 99},
        {"1.5", 99},         {"4 2", 99},        {"0x10", 99},    {"", 99},
        {"-", 99},
    };
    for (const auto& row : integers) {
        SCOPED_TRACE(row.value);
        // Each row overwrites n, which LoadText stored as the fourth key. It keeps that place,
        // which the check on key index 3 near the end relies on.
        ASSERT_TRUE(ini.SetValue("S", "n", row.value));
        // The default 99 is no row's own number, so a fallback cannot pass for a parsed value.
        // Numbers beyond the range of int are clamped to its ends instead of falling back.
        EXPECT_EQ(ini.GetInt("S", "n", 99), row.expected);
    }
    EXPECT_EQ(ini.GetInt("S", "absent", 99), 99);
    // Unlike an integer, a float may have text after it: 1.5x reads as 1.5.
    EXPECT_DOUBLE_EQ(ini.GetFloat("S", "f", 0), 1.5);
    EXPECT_DOUBLE_EQ(ini.GetFloat("S", "absent", -70.0), -70.0);
    // Values that are no number read as absent ones do.
    EXPECT_EQ(ini.GetFloat("S", "fnan", 83.0), 83.0);
    EXPECT_EQ(ini.GetFloat("S", "finf", 83.0), 83.0);
    // 4e500 is beyond the largest double, about 1.8e308, and would become infinity, so it counts
    // as no number.
    EXPECT_EQ(ini.GetFloat("S", "fhuge", 83.0), 83.0);
    EXPECT_EQ(ini.GetFloat("S", "ftiny", 83.0), 0.0) << "underflow is a number, zero";

    ini.SetInt("S", "i", -5);
    ini.SetFloat("S", "fl", 83.0);
    ini.SetBool("S", "t", true);
    ini.SetBool("New", "f", false);
    EXPECT_EQ(ini.GetValue("S", "i"), "-5");
    // Floats are written with six decimals, so smaller differences do not survive a save.
    EXPECT_EQ(ini.GetValue("S", "fl"), "83.000000");
    EXPECT_EQ(ini.GetValue("S", "t"), "1");
    EXPECT_EQ(ini.GetSectionName(1), "New") << "a setter appends a missing section";
    EXPECT_TRUE(ini.SetValue("S", "fresh", "v", true)) << "a new key is stored";
    // With false as the last argument SetValue only changes what exists: neither a section nor a
    // key is created, and the result tells the caller so.
    EXPECT_FALSE(ini.SetValue("Missing", "k", "v", false));
    EXPECT_FALSE(ini.SetValue("S", "missing", "v", false));
    EXPECT_TRUE(ini.SetValue("s", "N", "7", false)) << "an existing key is replaced in place";
    EXPECT_EQ(ini.GetKeyName("S", 3), "n");
    EXPECT_EQ(ini.GetValue("S", "n"), "7");
}

// A line end inside a name or value would write a line of its own: a key
// that was never set, or a whole section.
TEST(IniFile, LineEndsAreRefusedInNamesAndValues)
{
    // The first value shows what is at stake: written out as it is, it would end the line after pw
    // and be read back as a section Evil with a key CID.
    struct Row {
        const char* section;
        const char* key;
        const char* value;
        const char* note;
    };
    const Row rows[] = {
        {"S", "k", "pw\n[Evil]\nCID=1", "LF in a value"},
        {"S", "k", "a\rb", "CR in a value"},
        {"S", "k", "ends with CR LF\r\n", "CR LF at the end of a value"},
        {"S", "bad\nkey", "v", "LF in a key"},
        {"S", "bad\rkey", "v", "CR in a key"},
        {"New\n[Evil]", "k", "v", "LF in a section name"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.note);
        CIniFile ini;
        // An old value is stored first, so the comparison of the whole text shows both that it was
        // not changed and that no key or section was added.
        ini.SetValue("S", "k", "old", true);
        EXPECT_FALSE(ini.SetValue(row.section, row.key, row.value, true));
        EXPECT_EQ(ini.ToText(), Crlf("[S]\nk=old\n\n")) << "nothing stored";
    }
}

TEST(IniFile, DeletingAndCopying)
{
    test::TempDir dir;
    // Sections 0 and 2 share a name but for case, with B between them; the deletions below depend
    // on this order.
    CIniFile ini = LoadText(dir, "[A]\nk=1\nj=2\n[B]\nx=1\n[a]\n");
    EXPECT_TRUE(ini.DeleteKey("a", "K"));
    EXPECT_FALSE(ini.DeleteKey("A", "k"));
    EXPECT_EQ(ini.GetKeyName("A", 0), "j");
    EXPECT_EQ(ini.GetValue("A", "j"), "2");

    CIniFile copy;
    // Copied before the section is deleted, so the copy still has all three while the original
    // goes on with two.
    copy = ini;
    EXPECT_TRUE(ini.DeleteSection("a"));
    EXPECT_EQ(ini.GetSectionName(0), "B") << "the first of the name goes";
    EXPECT_EQ(ini.FindSection("a"), 1) << "the second one is found now";
    EXPECT_FALSE(ini.DeleteSection("missing"));
    EXPECT_EQ(copy.GetSectionCount(), 3) << "a copy keeps its own content";
    EXPECT_EQ(copy.GetPath(), ini.GetPath());

    // Deleting by index reaches the later [a]; deleting by name would have taken [A].
    EXPECT_TRUE(copy.DeleteSectionAt(2));
    EXPECT_EQ(copy.ToText(), Crlf("[A]\nj=2\n\n[B]\nx=1\n\n"));
    EXPECT_FALSE(copy.AddSectionComment("missing", "x"));
    EXPECT_FALSE(copy.AddSectionComment(9, "x"));
    EXPECT_TRUE(copy.AddSectionComment(0, "first"));
    EXPECT_EQ(copy.GetSectionComments(0), std::vector<std::string>{"first"});
    EXPECT_TRUE(copy.GetSectionComments(-1).empty());
    // Index 2 was valid until the deletion above; now it is out of range and gives an empty list.
    EXPECT_TRUE(copy.GetSectionComments(2).empty());
    copy.Clear();
    EXPECT_EQ(copy.GetSectionCount(), 0);
    // Clear resets the outcome along with the content, so the object looks as if it had never been
    // loaded.
    EXPECT_EQ(copy.GetLoadOutcome(), IniLoadOutcome::NotLoaded);
}

// A value changed over and over leaves old text behind, which the store drops
// from time to time: every key keeps its own value through that.
TEST(IniFile, ValuesHoldThroughManyChanges)
{
    test::TempDir dir;
    CIniFile ini = LoadText(dir, "[S]\na=1\nb=2\n[T]\nc=3\n");
    // The loop writes 10 values of 41 characters, 90 of 42 and 200 of 43, 12790 in all, of which
    // only the last 43 are still in use at the end.
    for (int i = 0; i < 300; ++i)
        ASSERT_TRUE(ini.SetValue("S", "a", std::string(40, 'x') + std::to_string(i), false));
    EXPECT_EQ(ini.GetValue("S", "a"), std::string(40, 'x') + "299");
    // The neighbours were not touched by the loop, so a wrong value here would mean that dropping
    // old text had shifted theirs.
    EXPECT_EQ(ini.GetValue("S", "b"), "2");
    EXPECT_EQ(ini.GetValue("T", "c"), "3");
    EXPECT_EQ(ini.ToText(), Crlf("[S]\na=" + std::string(40, 'x') + "299\nb=2\n\n[T]\nc=3\n\n"));
}

TEST(IniFile, LoadAddsToWhatIsInMemory)
{
    test::TempDir dir;
    dir.Write("one.ini", "[A]\nk=1\n");
    dir.Write("two.ini", "k=late\n[B]\n[A]\nK=2\n");
    CIniFile ini(dir.File("one.ini"));
    ASSERT_TRUE(ini.Load());
    // A new path does not empty the object, and neither does Load; whoever wants only the second
    // file has to call Clear in between.
    ini.SetPath(dir.File("two.ini"));
    ASSERT_TRUE(ini.Load());
    // A header again is a section of its own, but its key lines go to the first
    // section of the name: the key takes the later value and keeps its first spelling.
    EXPECT_EQ(ini.ToText(), Crlf("[A]\nk=2\n\n[]\nk=late\n\n[B]\n\n[A]\n\n"));
}

TEST(IniFile, SaveReplacesTheFileWholeOrNotAtAll)
{
    test::TempDir dir;
    dir.Write("s.ini", "[Old]\nk=1\n");
    CIniFile ini(dir.File("s.ini"));
    ASSERT_TRUE(ini.Load());
    ini.SetValue("Old", "k", "2", true);
    ini.SetFileAccess(FileAccess::OwnerOnly);
    ASSERT_TRUE(ini.Save().ok());
    EXPECT_EQ(dir.Read("s.ini"), "[Old]\r\nk=2\r\n\r\n");
    struct stat info {};
    ASSERT_EQ(::stat(dir.File("s.ini").c_str(), &info), 0);
    // The mask drops the file type bits. 0600 lets the owner read and write and nobody else,
    // although the file already existed with whatever mode it was created with.
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // A disk that takes no more: the write fails, says so, and the file keeps
    // its old content.
    ini.SetValue("Old", "k", "3", true);
    // The old text takes 14 bytes. This key adds 107, five for its name and '=', 100 for the value
    // and two for the line end, so the save has to break the limit of 64.
    ini.SetValue("Old", "more", std::string(100, 'x'), true);
    // The limit holds only inside the lambda, so it is lifted again before the checks below run.
    Status failed = [&ini] {
        test::ScopedFileSizeLimit full(64);
        return ini.Save();
    }();
    EXPECT_FALSE(failed.ok());
    EXPECT_NE(failed.error().find("s.ini"), std::string::npos);
    EXPECT_EQ(dir.Read("s.ini"), "[Old]\r\nk=2\r\n\r\n");

    // Save does not create missing folders; the section is there so that it has something to
    // write.
    CIniFile nowhere(dir.File("no/such/folder.ini"));
    nowhere.AddSection("S");
    EXPECT_FALSE(nowhere.Save().ok());
}

}  // namespace
