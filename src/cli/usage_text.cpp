/*
 * Puts CLI11's usage text into Korean. A formatter subclass relabels help headings and renames the
 * options group when it is printed. A failure-message hook rewrites each parse error, picking a
 * rewrite by the error's class and then matching its English message. When nothing matches, the
 * English is kept inside a generic Korean sentence. Every error ends with the --help command of
 * the subcommand in which it arose. OneOf supplies a membership check whose refusal is in Korean.
 */
#include "cli/usage_text.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <regex>

namespace velmora::cli {

namespace {

constexpr auto kProgram = "velmora-cli";

constexpr auto kOptionsGroup = "Options";  // CLI11's name for the options' group
constexpr auto kCommandsGroup = "명령";

// CLI11's help with Korean words around it: the labels it asks its formatter for, and the
// options' group, which every command's help flag joins under CLI11's English name.
class KoreanFormatter : public CLI::Formatter {
  public:
    // Keys are CLI11's label keys; any key not set here keeps its English text.
    KoreanFormatter() {
        label("Usage", "사용법");
        label("OPTIONS", "옵션");
        label("Positionals", "인자");
        label("SUBCOMMAND", kCommandsGroup);
        label("SUBCOMMANDS", kCommandsGroup);
        label("REQUIRED", "(필수)");
        label("Needs", "필요");
        label("Excludes", "함께 못 씀");
        label("Env", "환경 변수");
        label("INT", "숫자");
        label("UINT", "숫자");
    }

    std::string make_group(std::string group, bool isPositional,
                           std::vector<const CLI::Option*> options) const override {
        // Only the exact name "Options" is renamed, and only when printed. Every other group
        // passes through unchanged.
        return CLI::Formatter::make_group(group == kOptionsGroup ? "옵션" : group, isPositional,
                                          options);
    }
};

// "velmora-cli import" for an error met in `import`, else "velmora-cli".
std::string CommandOf(const CLI::App& app) {
    std::string command = kProgram;
    for (const CLI::App* sub : app.get_subcommands({})) {
        // count() > 0 marks a subcommand given on this command line. Only the first one found is
        // named.
        if (sub->count() > 0) {
            command += " " + sub->get_name();
            break;
        }
    }
    return command;
}

std::string SubcommandNames(const CLI::App& app) {
    std::string names;
    for (const CLI::App* sub : app.get_subcommands({})) {
        names += (names.empty() ? "" : ", ") + sub->get_name();
    }
    return names;
}

// What follows `prefix` in `text`, or nothing when it does not start so.
std::optional<std::string> After(const std::string& text, const std::string& prefix) {
    // rfind with position 0 can only match at the start, so this is a starts-with test.
    if (text.rfind(prefix, 0) != 0) {
        return std::nullopt;
    }
    return text.substr(prefix.size());
}

std::optional<std::string> KoreanRequired(const CLI::App& app, const std::string& english) {
    // An exact comparison; any other wording falls to the pattern below or to the generic
    // fallback.
    if (english == "A subcommand is required") {
        return "명령이 빠졌습니다. 다음 중 하나를 쓰세요: " + SubcommandNames(app);
    }
    // Static, so each pattern is compiled once and reused across calls.
    static const std::regex required("(.+) is required");
    std::smatch match;
    if (std::regex_match(english, match, required)) {
        return "꼭 필요한 인자가 빠졌습니다: " + match[1].str();
    }
    return std::nullopt;
}

std::optional<std::string> KoreanMismatch(const std::string& english) {
    // For example "--lang: 1 required TEXT missing" gives "--lang" as the name reported.
    static const std::regex missing("(.+): [0-9]+ required .* missing");
    static const std::regex counted(
        "Expected (?:exactly|at least) [0-9]+ arguments? to (.+), got.*");
    std::smatch match;
    if (std::regex_match(english, match, missing) || std::regex_match(english, match, counted)) {
        return "값이 빠졌습니다: " + match[1].str();
    }
    return std::nullopt;
}

std::optional<std::string> KoreanConversion(const std::string& english) {
    static const std::regex notAllowed("The value (.+) is not an allowed value for (.+)");
    static const std::regex notConverted("Could not convert: (.+) = (.+)");
    std::smatch match;
    if (std::regex_match(english, match, notAllowed)) {
        // The captures are swapped so the option's name comes before the rejected value.
        return match[2].str() + ": 올바른 값이 아닙니다: " + match[1].str();
    }
    if (std::regex_match(english, match, notConverted)) {
        return match[1].str() + ": 올바른 값이 아닙니다: " + match[2].str();
    }
    return std::nullopt;
}

std::optional<std::string> KoreanOf(const CLI::App& app, const CLI::Error& error) {
    const std::string english = error.what();
    if (dynamic_cast<const CLI::RequiredError*>(&error) != nullptr) {
        return KoreanRequired(app, english);
    }
    if (dynamic_cast<const CLI::ExtrasError*>(&error) != nullptr) {
        const auto one = After(english, "The following argument was not expected: ");
        const auto many = After(english, "The following arguments were not expected: ");
        // Strips the singular prefix, otherwise the plural one, otherwise keeps the whole English
        // text.
        return "알 수 없는 인자입니다: " + one.value_or(many.value_or(english));
    }
    if (dynamic_cast<const CLI::ArgumentMismatch*>(&error) != nullptr) {
        return KoreanMismatch(english);
    }
    if (dynamic_cast<const CLI::ConversionError*>(&error) != nullptr) {
        return KoreanConversion(english);
    }
    if (dynamic_cast<const CLI::ValidationError*>(&error) != nullptr) {
        // Passed through unchanged because the validators in this program already word their
        // refusals in Korean.
        return english;  // "NAME: " and the Korean text of the checks below
    }
    return std::nullopt;
}

}  // namespace

std::string KoreanUsageError(const CLI::App& app, const CLI::Error& error) {
    const auto korean = KoreanOf(app, error);
    const std::string text =
        korean ? *korean : "명령줄이 올바르지 않습니다 (" + std::string(error.what()) + ")";
    return std::string(kProgram) + ": " + text + "\n자세한 사용법: " + CommandOf(app) + " --help\n";
}

void UseKoreanUsageText(CLI::App& app) {
    app.formatter(std::make_shared<KoreanFormatter>());
    app.set_help_flag("-h,--help", "이 도움말을 보여 줍니다");
    app.group(kCommandsGroup);  // the group the subcommands added later are listed under
    // CLI11 passes the app where parsing failed, which CommandOf then searches for the command in
    // use.
    app.failure_message([](const CLI::App* failed, const CLI::Error& error) {
        return KoreanUsageError(*failed, error);
    });
}

// The list is joined once and captured by value with the choices. For {"info", "export"}, the
// value "x" is refused as "info, export 중 하나여야 합니다: x", and help shows "{info, export}".
CLI::Validator OneOf(const std::vector<std::string>& choices) {
    std::string list;
    for (const std::string& choice : choices) {
        list += (list.empty() ? "" : ", ") + choice;
    }
    return CLI::Validator(
        [choices, list](const std::string& value) {
            return std::find(choices.begin(), choices.end(), value) != choices.end()
                       ? std::string()
                       : list + " 중 하나여야 합니다: " + value;
        },
        "{" + list + "}");
}

}  // namespace velmora::cli
