/*
 * Drives the form's list exports end to end. Each test writes a generated executable and message
 * file pair into a temp folder, then loads the pair or points the form at it. It then clicks a
 * menu command and compares two things with expected bytes: the text file written beside the
 * target and the last message box. Message-list tests build blocks from CP949 pieces with Msg and
 * TextFile. Executable-list tests extract, apply and restore the city and character lists for each
 * known start offset. Refusal tests check that a rejected input leaves the executable byte for
 * byte as it was and names the problem in a box.
 */
#include <optional>
#include <string>
#include <vector>

#include "form_test_support.h"

namespace velmora::testing {
namespace {

// Msg appends this run after every message. A slot holding only kClose counts as an empty message,
// and the first test shows a message split into parts at each run.
const Bytes kClose = {0x05, 0x05, 0x05};

Bytes Join(const std::vector<Bytes>& pieces) {
    // Pieces are concatenated in order; an empty list gives empty bytes.
    Bytes all;
    for (const Bytes& piece : pieces) {
        all.insert(all.end(), piece.begin(), piece.end());
    }
    return all;
}

// A message of one text and its closing separators; "$" in the text stands for a NUL.
Bytes Msg(const std::string& utf8) {
    std::vector<Bytes> pieces;
    std::size_t from = 0;
    // Each '$' splits the text, and the piece before it is encoded and followed by one 0x00 byte.
    // So "a$b" gives Cp949("a"), 0x00, Cp949("b"), kClose. Text with no '$' skips the loop and
    // keeps only the whole text plus kClose.
    for (std::size_t nul = utf8.find('$'); nul != std::string::npos; nul = utf8.find('$', from)) {
        pieces.push_back(Cp949(utf8.substr(from, nul - from)));
        pieces.push_back({0x00});
        from = nul + 1;
    }
    pieces.push_back(Cp949(utf8.substr(from)));
    pieces.push_back(kClose);
    return Join(pieces);
}

// CP949 lines, each ended by CR LF.
Bytes TextFile(const std::vector<std::string>& lines) {
    // The last entry gets CR LF too, so callers end their line lists with an empty string to match
    // the blank final line the exporters write.
    std::vector<Bytes> pieces;
    for (const std::string& line : lines) {
        pieces.push_back(Cp949(line));
        pieces.push_back({'\r', '\n'});
    }
    return Join(pieces);
}

std::filesystem::path Beside(const std::filesystem::path& file, std::string_view suffix) {
    // Appends the suffix to the whole path text, extension included, so "x.msg" with ".txt"
    // becomes "x.msg.txt". U only widens ASCII, so suffixes must be ASCII.
    return std::filesystem::path(file.u16string() + U(suffix));
}

// A pair whose message file holds `blocks`, with the executable table of its edition.
GamePair WriteWithBlocks(const std::filesystem::path& dir, const std::vector<BlockMessages>& blocks,
                         bool korean) {
    // The image is built in the PK layout unless korean, and its blockStarts become the
    // executable's table. For the Korean edition, entries from index 9 on are copied from
    // KoreanExecutableTable, so only the first nine follow the generated file.
    const MessageFileImage image = BuildMessageFile(blocks, !korean);
    std::array<std::int32_t, 12> table = image.blockStarts;
    if (korean) {
        const auto koreanTable = KoreanExecutableTable();
        std::copy(koreanTable.begin() + 9, koreanTable.end(), table.begin() + 9);
    }
    // The edition picks both the offset at which the table is written and the executable's size.
    const std::int32_t start = korean ? kKoreanStartOffset : kPkStartOffsetA;
    const GamePair pair{dir / kDefaultExeName, dir / kMessageFileName, start};
    WriteFile(pair.exe,
              BuildExecutable(start, table, korean ? kKoreanExecutableSize : kPkExecutableSize));
    WriteFile(pair.msg, image.bytes);
    return pair;
}

// ---------------------------------------------------------------- message lists

class ListExportTest : public FormTest {
  protected:
    GamePair LoadBlocks(const std::vector<BlockMessages>& blocks, bool korean) {
        const GamePair pair = WriteWithBlocks(dir.path(), blocks, korean);
        PointAt(pair);
        form.cmdLoad_Click();
        // The load's own boxes are dropped so later counts and ExpectDone see only the export's
        // boxes.
        platform.boxes.clear();
        return pair;
    }
    void ExpectDone(const GamePair& pair) {
        // The last box must name the message file's path plus ".txt" and carry the form caption as
        // its title.
        ASSERT_FALSE(platform.boxes.empty());
        EXPECT_EQ(platform.boxes.back().text,
                  pair.msg.u16string() + u".txt로 추출 완료되었습니다.");
        EXPECT_EQ(platform.boxes.back().title, form.Caption);
    }
};

TEST_F(ListExportTest, CurrentMessageIsReadAfreshAndAppendedEachTime) {
    // The selected message holds four closed parts: a text with a NUL, a text followed by control
    // bytes, a blank part of two spaces and a NUL, and a last text. Parts are numbered from #01.
    // The NUL is written as '$' and the control bytes as a bracketed tag. The blank part is
    // skipped but still counted, so #03 is missing. A second click appends the same block instead
    // of overwriting, with one box per click.
    std::vector<BlockMessages> blocks = PkBlocks();
    blocks[0][1] = Join(
        {Msg("첫째$"), Cp949("둘째"), {0x01, 0x43, 0x05, 0x00}, kClose, Msg("  $"), Msg("끝")});
    const GamePair pair = LoadBlocks(blocks, false);
    SelectMessage(1, 2);
    form.viewer.ReadMessage(0, 0, 0);  // the buffer holds MSG001, not the one shown

    form.mnuListm_Click(0);
    form.mnuListm_Click(0);

    const Bytes once = TextFile({"#01:첫째$", "#02:둘째[MSG006]", "#04:끝", ""});
    EXPECT_EQ(ReadFile(Beside(pair.msg, ".txt")), Join({once, once}));
    EXPECT_EQ(platform.boxes.size(), 2u);
    ExpectDone(pair);
}

// The bool parameter selects the Korean edition (true) or the PK edition (false).
class CultureItemTest : public ListExportTest, public ::testing::WithParamInterface<bool> {};

// Block 6 holds a few items around the philosopher's stone, then empty parts, then one item
// at the run's last visited part and one just past the run.
TEST_P(CultureItemTest, StepsOverThePartAfterTheStoneInTheKoreanEditionOnly) {
    // Korean visits indices 0, 2, then 5, 7, 9 and so on, stepping over both parts after the
    // stone. PK visits every even index: 0, 2, 4, 6. Numbers count visited slots, so Korean index
    // 233 becomes item 116 ((233-1)/2) and PK index 266 becomes item 133 (266/2). Empty slots
    // visited on the way are left out but keep their numbers.
    const bool korean = GetParam();
    std::vector<BlockMessages> blocks = korean ? KoreanBlocks() : PkBlocks();
    BlockMessages& items = blocks[5];
    // Every slot starts empty, so only the items placed below can appear in the list.
    std::fill(items.begin(), items.end(), kClose);
    const std::vector<std::string> first = {"청동검",     "청동 검의 설명", "현자의 돌",
                                            "돌의 설명",  "돌의 덧붙임",    "옥새$",
                                            "옥새의 설명"};
    for (std::size_t i = 0; i < first.size(); ++i) {
        items[i] = Msg(first[i]);
    }
    // lastVisited is 1-based, so the item goes to index lastVisited-1. The slot right after it
    // (Korean 234, PK 268) lies past the run and must not be listed.
    const std::size_t lastVisited = korean ? 234 : 267;
    items[lastVisited - 1] = Msg("마지막 물품");
    items[korean ? 234 : 268] = Msg("읽지 않는 물품");
    const GamePair pair = LoadBlocks(blocks, korean);

    form.mnuListm_Click(1);

    // Item names end at the NUL, so "옥새$" is listed as "옥새", while the current-message export
    // writes the NUL as '$'.
    const Bytes expected =
        korean ? TextFile({"[문화아이템 목록]", "000:청동검", "001:현자의 돌", "002:옥새",
                           "116:마지막 물품", ""})
               : TextFile({"[문화아이템 목록]", "000:청동검", "001:현자의 돌", "002:돌의 덧붙임",
                           "003:옥새의 설명", "133:마지막 물품", ""});
    EXPECT_EQ(ReadFile(Beside(pair.msg, ".txt")), expected);
    ExpectDone(pair);
}

std::string EditionName(const ::testing::TestParamInfo<bool>& param) {
    return param.param ? "Korean" : "Pk";
}

INSTANTIATE_TEST_SUITE_P(Editions, CultureItemTest, ::testing::Values(false, true), EditionName);

// korean picks the edition; threeOffsets adds a third entry to the offset list, which makes the
// export write texts as well as names.
struct BiographyCase {
    bool korean;
    bool threeOffsets;
};

class BiographyTest : public ListExportTest, public ::testing::WithParamInterface<BiographyCase> {};

std::string Person(int message) {
    return "인물" + std::to_string(message);
}
std::string Biography(int message) {
    return "열전" + std::to_string(message) + "$본문";
}

// Names in block 8 (message 5 left empty); their texts in block 7 and, for the PK edition's
// added persons, in block 9.
TEST_P(BiographyTest, WritesBothRangesWithTextsOnlyWithThreeStartOffsets) {
    // Name m (1-based) is listed as m-1 in three digits, so person 1 is "000" and the empty name 5
    // leaves "004" out. The run ends at 343 for Korean and 533 for PK. PK texts for persons above
    // 338 come from block 9, where message k holds person 338+k. With three offsets each name is
    // followed by its text, with the NUL shown as a space, and then an empty line.
    const auto [korean, threeOffsets] = GetParam();
    std::vector<BlockMessages> blocks = korean ? KoreanBlocks() : PkBlocks();
    for (std::size_t m = 1; m <= blocks[7].size(); ++m) {
        blocks[7][m - 1] = m == 5 ? kClose : Msg(Person(static_cast<int>(m)) + "$");
    }
    for (std::size_t m = 1; m <= blocks[6].size(); ++m) {
        blocks[6][m - 1] = Msg(Biography(static_cast<int>(m)));
    }
    // Only the PK edition has a block 9 of added biographies to fill.
    if (!korean) {
        for (std::size_t k = 1; k <= blocks[8].size(); ++k) {
            blocks[8][k - 1] = Msg(Biography(static_cast<int>(338 + k)));
        }
    }
    const GamePair pair = LoadBlocks(blocks, korean);
    if (threeOffsets) {
        form.cmbOfs.AddItem(U(kKoreanStartOffset));
    }

    form.mnuListm_Click(2);

    std::vector<std::string> lines = {"[열전 목록]"};
    for (int m = 1; m <= (korean ? 343 : 533); ++m) {
        if (m == 5) {
            continue;
        }
        char label[8];
        // The buffer fits a three-digit label, the colon and the terminator.
        std::snprintf(label, sizeof label, "%03d:", m - 1);
        lines.push_back(label + Person(m));
        if (threeOffsets) {
            lines.push_back("열전" + std::to_string(m) + " 본문");
            lines.emplace_back();
        }
    }
    // One extra empty entry makes the file end with a blank line, as the exporter writes it.
    lines.emplace_back();
    EXPECT_EQ(ReadFile(Beside(pair.msg, ".txt")), TextFile(lines));
    ExpectDone(pair);
}

std::string BiographyCaseName(const ::testing::TestParamInfo<BiographyCase>& param) {
    return std::string(param.param.korean ? "Korean" : "Pk") +
           (param.param.threeOffsets ? "ThreeOffsets" : "TwoOffsets");
}

INSTANTIATE_TEST_SUITE_P(EditionsAndOffsets, BiographyTest,
                         ::testing::Values(BiographyCase{false, false}, BiographyCase{false, true},
                                           BiographyCase{true, false}, BiographyCase{true, true}),
                         BiographyCaseName);

TEST_F(ListExportTest, TellsWhatKeepsTheListFromBeingWritten) {
    // A PK culture list needs at least 268 messages in block 6. With 100 the export refuses in a
    // box and writes nothing. A folder standing where the .txt file goes then makes the biography
    // write fail, and the box names the path.
    PkOptions options;
    options.counts[5] = 100;  // block 6 shorter than the culture-item run
    const GamePair pair = LoadPk(options);
    platform.boxes.clear();
    form.mnuListm_Click(1);
    EXPECT_EQ(Boxes(), (std::vector<std::u16string>{
                           u"메세지 블록6의 메세지가 268개보다 적어 목록을 추출할 수 없습니다."}));
    EXPECT_FALSE(std::filesystem::exists(Beside(pair.msg, ".txt")));

    std::filesystem::create_directory(Beside(pair.msg, ".txt"));
    form.mnuListm_Click(2);
    EXPECT_EQ(platform.boxes.back().text,
              u"파일에 쓸 수 없습니다.\r\n" + pair.msg.u16string() + u".txt");
}

// ---------------------------------------------------------------- executable lists

std::vector<std::string> CityLines(const std::vector<SampleCity>& cities) {
    // Names are quoted without escaping. The edited sample in ListsOf depends on the apply reading
    // back a name that holds a comma and quotes.
    std::vector<std::string> lines = {"[이름 | X좌표 | Y좌표]"};
    for (const SampleCity& city : cities) {
        lines.push_back("\"" + city.name + "\", " + std::to_string(city.x) + ", " +
                        std::to_string(city.y));
    }
    return lines;
}

Bytes CityFile(const std::vector<SampleCity>& cities) {
    return TextFile(CityLines(cities));
}

Bytes CharacterFile(const std::vector<SampleCharacter>& characters) {
    std::vector<std::string> lines = {"[이름 | 칭호 | 얼굴번호]"};
    for (const SampleCharacter& person : characters) {
        lines.push_back("\"" + person.name + "\", \"" + person.title + "\", " +
                        std::to_string(person.face));
    }
    return TextFile(lines);
}

// One list of one executable: its commands, its text file and where it lies.
struct ExeList {
    // extract is the extract command and extract + 1 the apply command. regionStart to regionEnd
    // runs from the pointers or table to the end of the string area, which are the only bytes an
    // apply may change. sample is what a fresh executable extracts; edited is a changed file to
    // apply.
    int extract = 0;
    std::string suffix;
    std::size_t regionStart = 0;
    std::size_t regionEnd = 0;
    Bytes sample;
    Bytes edited;
};

std::vector<ExeList> ListsOf(std::int32_t startOffset) {
    // Dereferences the optional, so the start offset must be one with known positions.
    const ExeListPositions at = *ExeListPositionsFor(startOffset);
    std::vector<SampleCity> cities = SampleCities();
    // The edits cover a name with a comma and quotes, a negative coordinate and a replaced city.
    // The character edits cover a title with a comma, and a person with an empty title and a
    // negative face number.
    cities[0].name = "한성, \"옛 서울\"";
    cities[1].x = -300;
    cities[79] = {"새로 세운 이주 도시", 512, 384};
    std::vector<ExeList> lists = {{0, "-b1.txt", at.cityPointers, at.cityArea + at.cityAreaLength,
                                   CityFile(SampleCities()), CityFile(cities)}};
    // The character list and its commands 2 and 3 exist only where the positions give it a string
    // area.
    if (at.characterAreaLength > 0) {
        std::vector<SampleCharacter> persons = SampleCharacters();
        persons[0].title = "고구려 제19대 국왕, 영락대왕";
        persons[71] = {"새 인물", "", -7};
        lists.push_back({2, "-b2.txt", at.characterTable, at.characterArea + at.characterAreaLength,
                         CharacterFile(SampleCharacters()), CharacterFile(persons)});
    }
    return lists;
}

class ExeListTest : public FormTest, public ::testing::WithParamInterface<std::int32_t> {
  protected:
    GamePair WriteForParam() {
        // The Korean offset gets the Korean pair; any other offset gets a PK pair written at that
        // offset.
        if (GetParam() == kKoreanStartOffset) {
            return WriteKorean();
        }
        PkOptions options;
        options.startOffset = GetParam();
        return WritePk(options);
    }
};

TEST_P(ExeListTest, ExtractWritesTheListsTheExecutableHolds) {
    const GamePair pair = WriteForParam();
    for (const ExeList& list : ListsOf(GetParam())) {
        SCOPED_TRACE(list.suffix);
        form.mnuListEXE_Click(list.extract);
        EXPECT_EQ(ReadFile(Beside(pair.exe, list.suffix)), list.sample);
        EXPECT_EQ(platform.boxes.back().text,
                  pair.exe.u16string() + U(list.suffix) + u"로 추출 완료되었습니다.");
        EXPECT_EQ(platform.boxes.back().title, form.Caption);
    }
}

// Applying repacks the strings (the pointers move) yet reads back the same; an edited file
// reads back as edited, and nothing outside the list's region changes.
TEST_P(ExeListTest, AppliedListsReadBackAsWritten) {
    // Per list: extract, then apply the untouched file, which repacks the strings, then extract
    // again, which must equal sample. Then the edited file is applied and extracted back.
    const GamePair pair = WriteForParam();
    const Bytes original = ReadFile(pair.exe);
    const std::vector<ExeList> lists = ListsOf(GetParam());
    for (const ExeList& list : lists) {
        SCOPED_TRACE(list.suffix);
        const auto textFile = Beside(pair.exe, list.suffix);
        form.mnuListEXE_Click(list.extract);
        form.mnuListEXE_Click(list.extract + 1);
        EXPECT_EQ(platform.boxes.back().text,
                  pair.exe.u16string() + u"로의 적용이 완료되었습니다.");
        form.mnuListEXE_Click(list.extract);
        EXPECT_EQ(ReadFile(textFile), list.sample);

        WriteFile(textFile, list.edited);
        form.mnuListEXE_Click(list.extract + 1);
        form.mnuListEXE_Click(list.extract);
        EXPECT_EQ(ReadFile(textFile), list.edited);
    }
    // Put the original regions back: then the whole file must be the original.
    Bytes now = ReadFile(pair.exe);
    // An equal size shows that applying never grows or shrinks the executable.
    ASSERT_EQ(now.size(), original.size());
    for (const ExeList& list : lists) {
        // Copying each region back from the original means any remaining difference would lie
        // outside every list's region.
        std::copy(original.begin() + static_cast<std::ptrdiff_t>(list.regionStart),
                  original.begin() + static_cast<std::ptrdiff_t>(list.regionEnd),
                  now.begin() + static_cast<std::ptrdiff_t>(list.regionStart));
    }
    EXPECT_TRUE(now == original);
}

std::string StartOffsetName(const ::testing::TestParamInfo<std::int32_t>& param) {
    return "Start" + std::to_string(param.param);
}

INSTANTIATE_TEST_SUITE_P(StartOffsets, ExeListTest,
                         ::testing::Values(kPkStartOffsetA, kPkStartOffsetB, kKoreanStartOffset),
                         StartOffsetName);

using ExeListRefusalTest = FormTest;

// command 1 applies the city list and 3 the character list. message is appended to the
// executable's path, unless it begins with '!', in which case the rest is the whole text.
struct ApplyRefusal {
    const char* what;
    int command;
    std::optional<Bytes> file;  // nullopt: no text file
    std::u16string message;     // after the executable's path, or whole when it starts with "!"
};

// Spreads total bytes over the names: each gets total/80, and the first total%80 get one more. For
// 795 that is 75 names of 10 and 5 of 9, giving 750 + 45 = 795.
std::vector<SampleCity> CitiesOfTotal(std::size_t total) {
    std::vector<SampleCity> cities = SampleCities();
    for (std::size_t i = 0; i < cities.size(); ++i) {
        cities[i].name = std::string(total / 80 + (i < total % 80 ? 1 : 0), 'c');
    }
    return cities;
}

// Text slots alternate name (2i) and title (2i+1). Each gets total/texts bytes, and the first
// total%texts slots get one more.
std::vector<SampleCharacter> CharactersOfTotal(std::size_t total) {
    std::vector<SampleCharacter> characters = SampleCharacters();
    const std::size_t texts = 2 * characters.size();
    for (std::size_t i = 0; i < characters.size(); ++i) {
        characters[i].name = std::string(total / texts + (2 * i < total % texts ? 1 : 0), 'n');
        characters[i].title = std::string(total / texts + (2 * i + 1 < total % texts ? 1 : 0), 't');
    }
    return characters;
}

TEST_F(ExeListRefusalTest, RefusedListFilesLeaveTheExecutableAsItWas) {
    const GamePair pair = WritePk();
    std::vector<SampleCity> shortList = SampleCities();
    shortList.pop_back();
    std::vector<SampleCity> question = SampleCities();
    question[10].name = "물음?표";
    std::vector<SampleCharacter> badTitle = SampleCharacters();
    badTitle[3].title = "칭?호";
    std::vector<std::string> notANumber = CityLines(SampleCities());
    // "1O" uses a letter O, so the X coordinate is not a number.
    notANumber[11] = "\"해주\", 1O, 2";
    // The first city line holds byte 0xC8 followed by '!', which the expected box shows as U+FFFD
    // then '!'.
    const Bytes unmappable = Join({TextFile({"[이름 | X좌표 | Y좌표]"}),
                                   {'"', 0xC8, '!', '"', ',', '1', ',', '2', '\r', '\n'},
                                   CityFile(SampleCities())});

    const std::vector<ApplyRefusal> cases = {
        {"no file", 1, std::nullopt, u"-b1.txt를 불러오는 데에 실패했습니다."},
        {"79 cities", 1, CityFile(shortList), u"-b1.txt를 불러오는 데에 실패했습니다."},
        {"no number", 1, TextFile(notANumber), u"-b1.txt를 불러오는 데에 실패했습니다."},
        {"question mark", 1, CityFile(question), u"!물음?표에서 문제가 발견되었습니다."},
        {"no CP949 code", 1, unmappable, u"!\uFFFD!에서 문제가 발견되었습니다."},
        {"795 bytes of names", 1, CityFile(CitiesOfTotal(795)),
         u"!이주도시 목록의 전체 길이가 너무 큽니다."},
        {"no character file", 3, std::nullopt, u"-b2.txt를 불러오는 데에 실패했습니다."},
        {"title with a question mark", 3, CharacterFile(badTitle),
         u"!칭?호에서 문제가 발견되었습니다."},
        {"1985 bytes of texts", 3, CharacterFile(CharactersOfTotal(1985)),
         u"!시나리오 주요인물 목록의 전체 길이가 너무 큽니다."},
    };
    const Bytes original = ReadFile(pair.exe);
    // The text file is removed before each case so no earlier case's file is left behind. A
    // nullopt case therefore finds no file at all.
    for (const ApplyRefusal& c : cases) {
        SCOPED_TRACE(c.what);
        const auto textFile = Beside(pair.exe, c.command == 1 ? "-b1.txt" : "-b2.txt");
        std::filesystem::remove(textFile);
        if (c.file) {
            WriteFile(textFile, *c.file);
        }
        form.mnuListEXE_Click(c.command);
        const std::u16string expected =
            c.message.front() == u'!' ? c.message.substr(1) : pair.exe.u16string() + c.message;
        EXPECT_EQ(platform.boxes.back().text, expected);
        EXPECT_EQ(ReadFile(pair.exe), original);
    }
    // The largest lists that fit are taken.
    WriteFile(Beside(pair.exe, "-b1.txt"), CityFile(CitiesOfTotal(794)));
    form.mnuListEXE_Click(1);
    EXPECT_EQ(platform.boxes.back().text, pair.exe.u16string() + u"로의 적용이 완료되었습니다.");
    WriteFile(Beside(pair.exe, "-b2.txt"), CharacterFile(CharactersOfTotal(1984)));
    form.mnuListEXE_Click(3);
    EXPECT_EQ(platform.boxes.back().text, pair.exe.u16string() + u"로의 적용이 완료되었습니다.");
}

TEST_F(ExeListRefusalTest, OnlyKnownExecutablesLongEnoughForTheirListsAreTouched) {
    // An offset with no known positions is refused before anything is written. The Korean
    // executable has no character list, so command 2 is refused. A truncated PK file is refused
    // for the apply, and its size stays as cut.
    PkOptions other;
    other.startOffset = 1900000;
    const GamePair unknown = WritePk(other);
    form.mnuListEXE_Click(0);
    EXPECT_EQ(platform.boxes.back().text, u"이 실행파일을 대상으로는 작업할 수 없습니다.");
    EXPECT_FALSE(std::filesystem::exists(Beside(unknown.exe, "-b1.txt")));

    WriteKorean();
    form.mnuListEXE_Click(2);
    EXPECT_EQ(platform.boxes.back().text, u"이 실행파일을 대상으로는 작업할 수 없습니다.");

    const GamePair pk = WritePk();
    std::filesystem::resize_file(pk.exe, 1960000);  // past the table, short of the characters
    form.mnuListEXE_Click(3);
    EXPECT_EQ(platform.boxes.back().text,
              u"실행파일이 목록이 있을 자리보다 짧습니다.\r\n" + pk.exe.u16string());
    EXPECT_EQ(std::filesystem::file_size(pk.exe), 1960000u);
}

// The Korean edition's start offset lies past the end of a PK executable: the person is told
// the table is not at that offset in this file, not that the file cannot be read.
TEST_F(ExeListRefusalTest, AStartOffsetOfAnotherEditionIsNamedWithTheFile) {
    // Both the extract (0) and the apply (1) give the same single box. The executable is not
    // changed and no text file appears.
    const GamePair pk = WritePk();
    const Bytes before = ReadFile(pk.exe);
    form.cmbOfs.Text = U(kKoreanStartOffset);
    for (const int command : {0, 1}) {
        platform.boxes.clear();
        form.mnuListEXE_Click(command);
        EXPECT_EQ(Boxes(),
                  std::vector<std::u16string>{
                      u"실행파일이 시작 오프셋 9264892보다 짧아 그 자리에 메세지 블록 "
                      u"테이블이 없습니다. 다른 판의 시작 오프셋이 아닌지 확인하세요.\r\n" +
                      pk.exe.u16string()});
    }
    EXPECT_EQ(ReadFile(pk.exe), before);
    EXPECT_FALSE(std::filesystem::exists(Beside(pk.exe, "-b1.txt")));
}

TEST_F(ExeListRefusalTest, ExtractionStopsAtAPointerOutsideItsArea) {
    const GamePair pair = WritePk();
    const ExeListPositions at = *ExeListPositionsFor(pair.startOffset);
    Bytes exe = ReadFile(pair.exe);
    // Pointers are four bytes each, so index 4 is the fifth city. The value written little-endian
    // is the first address past the string area: the area's end plus addressDelta.
    const std::size_t pointer = at.cityPointers + 4 * 4;  // the fifth city
    const std::uint32_t outside =
        static_cast<std::uint32_t>(at.cityArea + at.cityAreaLength) + at.addressDelta;
    for (std::size_t i = 0; i < 4; ++i) {
        exe[pointer + i] = static_cast<std::uint8_t>(outside >> (8 * i));
    }
    WriteFile(pair.exe, exe);
    const Bytes earlier = Cp949("지난번 목록");
    WriteFile(Beside(pair.exe, "-b1.txt"), earlier);

    // Extraction stops with the 1-based position in the box and leaves the earlier text file as it
    // was, with no partial list written over it.
    form.mnuListEXE_Click(0);
    EXPECT_EQ(platform.boxes.back().text,
              u"이주도시 목록의 5번째 이름이 문자열 영역 밖을 가리킵니다.");
    EXPECT_EQ(ReadFile(Beside(pair.exe, "-b1.txt")), earlier);

    std::filesystem::remove(Beside(pair.exe, "-b2.txt"));
    // A folder where -b2.txt goes makes the character extraction's write fail.
    std::filesystem::create_directory(Beside(pair.exe, "-b2.txt"));
    form.mnuListEXE_Click(2);
#ifdef _WIN32
    // Windows answers a folder opened for writing with "access denied", and the box says so.
    const std::u16string cause = u"\r\n파일이나 폴더에 쓸 권한이 없습니다.";
#else
    // Outside Windows the box carries no cause line.
    const std::u16string cause;
#endif
    EXPECT_EQ(platform.boxes.back().text,
              u"파일에 쓸 수 없습니다.\r\n" + pair.exe.u16string() + u"-b2.txt" + cause);
}

}  // namespace
}  // namespace velmora::testing
