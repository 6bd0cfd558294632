// build PROJECT.json|- -o OUT.chg: a project file from the JSON that show --json prints.

#include "cli/command_registry.h"
#include "cli/command_support.h"

#include "core/document/document.h"
#include "core/json/project_json.h"
#include "core/model/file_io.h"
#include "core/model/project_file.h"
#include "core/strings/strings.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <memory>

namespace veltrane::cli {
namespace {

Error tooLarge(const std::string& name) {
    return makeError(ErrorKind::Refused, format(Str::JsonTooLarge, {name, std::to_string(kMaxProjectFileBytes)}));
}

// Standard input up to the project-file limit: a regular file beyond it is refused before a byte
// is read, a pipe as soon as it has sent more.
Result<std::string> readStandardInput() {
    struct stat info {};
    if (::fstat(STDIN_FILENO, &info) == 0 && S_ISREG(info.st_mode) &&
        static_cast<std::uint64_t>(info.st_size) > kMaxProjectFileBytes)
        return tooLarge("standard input");
    std::string text;
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return makeError(ErrorKind::Io, std::string("standard input: ") + std::strerror(errno));
        if (got == 0)
            return text;
        if (text.size() + static_cast<std::size_t>(got) > kMaxProjectFileBytes)
            return tooLarge("standard input");
        text.append(buffer, static_cast<std::size_t>(got));
    }
}

Result<std::string> readInput(const std::string& path) {
    if (path == "-")
        return readStandardInput();
    Result<std::vector<std::uint8_t>> bytes = readWholeFile(path, kMaxProjectFileBytes);
    if (!bytes)
        return bytes.error();
    return std::string(bytes->begin(), bytes->end());
}

CommandRun setUp(CLI::App& command) {
    struct Args {
        std::string input, output;
    };
    auto args = std::make_shared<Args>();
    command.add_option("PROJECT.json", args->input, "the JSON form of a project, \"-\" for standard input")->required();
    command.add_option("-o", args->output, "the project file to write")->required();
    return [args] {
        const Result<std::string> text = readInput(args->input);
        if (!text) {
            std::cerr << text.message() << '\n';
            return 1;
        }
        const Result<JsonProject> read = readProjectJson(*text);
        if (!read) {
            std::cerr << read.message() << '\n';
            return 1;
        }
        ScriptedPrompter prompter;
        Document document(prompter);
        document.newDocument();
        document.state().SubnetCount = read->SubnetCount;
        document.adoptProject(read->loaded);
        if (!document.saveDocument(args->output))
            return failure(prompter);
        return 0;
    };
}

const Registration registration("build", "build PROJECT.json|- -o OUT.chg",
                                "Makes a project file from the JSON that show --json prints.", setUp);

}  // namespace
}  // namespace veltrane::cli
