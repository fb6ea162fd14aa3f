// 8.3 names: valid names, alias parts, patterns, and the folder cache's assignment rules.
#include <gtest/gtest.h>

#include <dirent.h>
#include <set>

#include "dos_names.h"
#include "tests/support/cases.h"

using namespace dosnames;

namespace {

std::vector<std::pair<std::string, uint8_t>> Listing(std::vector<std::string> names) {
    std::vector<std::pair<std::string, uint8_t>> out;
    for (auto& n : names)
        out.emplace_back(n, DT_REG);
    return out;
}

std::string AliasOf(const FolderNames& f, const std::string& host) {
    int i = f.FindHost(host);
    return i < 0 ? "<none>" : f.Entry(i).alias;
}

} // namespace

TEST(ShortNames, ValidNamesKeepTheirUpperCaseForm) {
    struct Case {
        const char* name;
        const char* shortName; // nullptr: not a valid 8.3 name
    } cases[] = {
        {"readme.txt", "README.TXT"},
        {"COMMAND.COM", "COMMAND.COM"},
        {"a", "A"},
        {"12345678.123", "12345678.123"},
        {"x~1.$$$", "X~1.$$$"},
        {"(a)-{b}.#&!", "(A)-{B}.#&!"},
        {"123456789", nullptr},
        {"a.1234", nullptr},
        {"a.b.c", nullptr},
        {".bashrc", nullptr},
        {"name.", nullptr},
        {"my file", nullptr},
        {"a+b", nullptr},
        {"caf\xc3\xa9", nullptr},
        {"", nullptr},
        {"a[1]", nullptr},
    };
    testkit::EachCase(cases, &Case::name, [&](const Case& c) {
        std::string out;
        bool ok = ToShortName(c.name, &out);
        EXPECT_EQ(ok, c.shortName != nullptr) << c.name;
        if (ok && c.shortName) {
            EXPECT_EQ(out, c.shortName) << c.name;
        }
    });
}

TEST(ShortNames, AliasPartsFollowTheCharacterRules) {
    struct Case {
        const char* host;
        const char* basis;
        const char* ext;
    } cases[] = {
        {"verylongname.text", "VERYLONGNAME", "TEX"},
        {".bashrc", "BASHRC", ""},                 // a leading dot starts no extension
        {"..hidden.conf", "HIDDEN", "CON"},        // nor do several
        {"a.b.c.txt", "ABC", "TXT"},               // all dots but the last dropped
        {"my long file.txt", "MYLONGFILE", "TXT"}, // blanks dropped
        {"x+y,z;w=v[1].c", "X_Y_Z_W_V_1_", "C"},   // + , ; = [ ] become _
        {"caf\xc3\xa9.txt", "CAF_", "TXT"},        // one UTF-8 character, one _
        {"\xff\xfe.dat", "__", "DAT"},             // bytes that start no character, one _ each
        {"\xe3\x81x.txt", "_X", "TXT"},            // a cut-off character, one _
        {"\xe0\x80\x80.txt", "___", "TXT"},        // an overlong form is no character
        {"\xed\xa0\x80\xf4\x90\x80\x80", "_______", ""}, // nor a surrogate or beyond U+10FFFF
        {"tab\there", "TAB_HERE", ""},                   // control bytes become _
        {"name.", "NAME", ""},
        {"a.  x y", "A", "XY"},
    };
    testkit::EachCase(cases, &Case::host, [&](const Case& c) {
        std::string basis, ext;
        AliasParts(c.host, &basis, &ext);
        EXPECT_EQ(basis, c.basis) << c.host;
        EXPECT_EQ(ext, c.ext) << c.host;
    });
    EXPECT_EQ(AliasWithTail("VERYLONGNAME", "TXT", 1), "VERYLO~1.TXT");
    EXPECT_EQ(AliasWithTail("VERYLONGNAME", "TXT", 10), "VERYL~10.TXT");
    EXPECT_EQ(AliasWithTail("VERYLONGNAME", "", 123456), "V~123456");
    EXPECT_EQ(AliasWithTail("AB", "C", 3), "AB~3.C");
    EXPECT_EQ(AliasWithTail("AB", "C", 10000000), "");
}

TEST(ShortNames, PatternsMatchAsTheDirectoryEntryForm) {
    struct Case {
        const char* pattern;
        const char* name;
        bool match;
    } cases[] = {
        {"*.*", "README.TXT", true},    {"*.*", "README", true},
        {"*", "README", true},          {"*", "README.TXT", false},
        {"*.TXT", "A.TXT", true},       {"*.TXT", "A.TX", false},
        {"A?.*", "AB.C", true},         {"A?.*", "A.C", true},
        {"A?.*", "ABC.C", false},       {"*.", "NOEXT", true},
        {"*.", "A.B", false},           {"read*.t*", "README.TXT", true},
        {"R*ME.TXT", "RZZZ.TXT", true}, // DOS ignores what follows * in a field
        {"????????.???", "X.Y", true},  {"readme.txt", "README.TXT", true},
    };
    testkit::EachCase(cases, &Case::pattern, [&](const Case& c) {
        char pat[11], name[11];
        ASSERT_TRUE(ParsePattern(c.pattern, pat)) << c.pattern;
        ShortNameToFcb(c.name, name);
        EXPECT_EQ(FcbMatch(pat, name), c.match) << c.pattern << " " << c.name;
    });
    char pat[11];
    EXPECT_FALSE(ParsePattern("a.b.c", pat));
    EXPECT_FALSE(ParsePattern("a+b.*", pat));
    EXPECT_FALSE(ParsePattern("", pat));
}

TEST(FolderNames, SortedOrderDecidesAndValidNamesKeepTheirs) {
    FolderNames f;
    // Read order is deliberately not sorted; the result must not depend on it.
    f.Update(Listing({"readme", "verylongname.txt", "README", "verylongnameB.txt", "VERYLO~1.TXT",
                      "Readme", ".bashrc", "a.b.c.txt"}));
    EXPECT_EQ(AliasOf(f, "README"), "README");   // first of the case twins in byte order
    EXPECT_EQ(AliasOf(f, "Readme"), "README~1"); // then the others, lowest free ~N
    EXPECT_EQ(AliasOf(f, "readme"), "README~2");
    EXPECT_EQ(AliasOf(f, "VERYLO~1.TXT"), "VERYLO~1.TXT"); // a valid name keeps it
    EXPECT_EQ(AliasOf(f, "verylongname.txt"), "VERYLO~2.TXT");
    EXPECT_EQ(AliasOf(f, "verylongnameB.txt"), "VERYLO~3.TXT");
    EXPECT_EQ(AliasOf(f, ".bashrc"), "BASHRC~1");
    EXPECT_EQ(AliasOf(f, "a.b.c.txt"), "ABC~1.TXT");

    FolderNames g;
    g.Update(Listing({"Readme", "README", "readme", "a.b.c.txt", ".bashrc", "VERYLO~1.TXT",
                      "verylongnameB.txt", "verylongname.txt"}));
    for (int i : f.Present())
        EXPECT_EQ(AliasOf(g, f.Entry(i).host), f.Entry(i).alias) << f.Entry(i).host;
}

TEST(FolderNames, TailsGrowPastNineAndShortenTheBasis) {
    FolderNames f;
    std::vector<std::string> names;
    for (int i = 0; i < 12; ++i)
        names.push_back("verylongname" + std::to_string(100 + i) + ".txt");
    f.Update(Listing(names));
    EXPECT_EQ(AliasOf(f, "verylongname100.txt"), "VERYLO~1.TXT");
    EXPECT_EQ(AliasOf(f, "verylongname108.txt"), "VERYLO~9.TXT");
    EXPECT_EQ(AliasOf(f, "verylongname109.txt"), "VERYL~10.TXT");
    EXPECT_EQ(AliasOf(f, "verylongname111.txt"), "VERYL~12.TXT");
}

TEST(FolderNames, LaterFilesNeverRenameTheOnesShown) {
    FolderNames f;
    f.Update(Listing({"verylongname_b.txt", "readme"}));
    EXPECT_EQ(AliasOf(f, "verylongname_b.txt"), "VERYLO~1.TXT");
    EXPECT_EQ(AliasOf(f, "readme"), "README");
    // A name that sorts first and a case twin that would win in a fresh folder arrive later.
    f.Update(Listing({"verylongname_b.txt", "readme", "verylongname_a.txt", "README"}));
    EXPECT_EQ(AliasOf(f, "verylongname_b.txt"), "VERYLO~1.TXT");
    EXPECT_EQ(AliasOf(f, "verylongname_a.txt"), "VERYLO~2.TXT");
    EXPECT_EQ(AliasOf(f, "readme"), "README");
    EXPECT_EQ(AliasOf(f, "README"), "README~1");
    // A name that goes keeps its alias reserved and gets it back when it returns.
    f.Update(Listing({"readme", "README"}));
    EXPECT_EQ(f.FindShort("VERYLO~1.TXT"), -1);
    EXPECT_TRUE(f.ShortNameTaken("VERYLO~1.TXT"));
    f.Update(Listing({"readme", "README", "verylongname_c.txt", "verylongname_b.txt"}));
    EXPECT_EQ(AliasOf(f, "verylongname_b.txt"), "VERYLO~1.TXT");
    EXPECT_EQ(AliasOf(f, "verylongname_c.txt"), "VERYLO~3.TXT");
    // Lookup of short names is by the upper-case form.
    EXPECT_EQ(f.Entry(f.FindShort("README~1")).host, "README");
}

TEST(FolderNames, ManySimilarNamesStayUnique) {
    FolderNames f;
    std::vector<std::string> names;
    for (int i = 0; i < 20000; ++i)
        names.push_back("a long file name " + std::to_string(i) + ".text");
    f.Update(Listing(names));
    std::set<std::string> seen;
    for (int i : f.Present()) {
        const std::string& a = f.Entry(i).alias;
        EXPECT_LE(a.size(), 12u);
        EXPECT_TRUE(seen.insert(a).second) << a;
    }
    EXPECT_EQ(seen.size(), names.size());
    EXPECT_EQ(AliasOf(f, "a long file name 0.text"), "ALONGF~1.TEX");
    EXPECT_TRUE(seen.count("ALO~1000.TEX") && seen.count("AL~10000.TEX"));
}
