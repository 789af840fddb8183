// velmora-cli's commands run in-process, to show that a command runs its own action only.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli_runner.h"
#include "cli/subcommands.h"
#include "support/fixtures.h"
#include "support/po_text.h"

namespace velmora::testing {
namespace {

constexpr int kNoAction = -1;

struct Ran {
    int status = kNoAction;
    std::string out;
    std::string err;
};

// The program's commands, with `more` set up beside them, parsing `args`; the status stays
// kNoAction when no action runs.
Ran RunCommands(std::vector<std::string> args,
                const std::function<void(CLI::App&)>& more = nullptr) {
    const auto app = cli::MakeProgram();
    std::ostringstream out;
    std::ostringstream err;
    Ran ran;
    cli::SetUpCommands(*app, cli::Output{out, err}, ran.status);
    if (more) {
        more(*app);
    }
    args.insert(args.begin(), "velmora-cli");
    std::vector<const char*> argv;
    for (const std::string& arg : args) {
        argv.push_back(arg.c_str());
    }
    app->parse(static_cast<int>(argv.size()), argv.data());
    ran.out = out.str();
    ran.err = err.str();
    return ran;
}

TEST(CliCommandsTest, OnlyTheCommandGivenRunsSoNoOtherCommandReachesTheImport) {
    TempDir dir;
    PkOptions small;
    small.counts.fill(3);
    const GamePair pair = WritePkPair(dir.path(), small);
    const std::string exe = pair.exe.string();
    const std::string msg = pair.msg.string();
    const std::string po = (dir.path() / "in.po").string();
    ASSERT_EQ(RunCommands({"export", exe, msg, "-o", po}).status, cli::kExitOk);
    std::string catalogue = ReadText(po);
    SetMsgstr(catalogue, "BLOCK01/MSG001", Lengthened(catalogue, "BLOCK01/MSG001", "산"));
    WriteText(po, catalogue);
    const Bytes before = ReadFile(pair.msg);

    // A command set up without an action of its own, given the import's arguments.
    const Ran bare = RunCommands({"verify", exe, msg, po}, [](CLI::App& app) {
        app.add_subcommand("verify", "an action-less command")->allow_extras();
    });
    EXPECT_EQ(bare.status, kNoAction);
    EXPECT_EQ(bare.out + bare.err, "");
    // A mistyped command is a usage error before any action.
    EXPECT_THROW(RunCommands({"imprt", exe, msg, po}), CLI::ParseError);
    EXPECT_EQ(ReadFile(pair.msg), before);

    // The same catalogue given to the import does change the message file.
    const Ran imported = RunCommands({"import", exe, msg, po});
    EXPECT_EQ(imported.status, cli::kExitOk) << imported.err;
    EXPECT_NE(ReadFile(pair.msg), before);
}

}  // namespace
}  // namespace velmora::testing
