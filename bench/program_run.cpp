/*
 * Brings a program up on a pseudo-terminal of its own and times it from its launch to its first
 * reply. A failure of the line, the folder, the launch or the reply ends up in error_, and Start
 * launches nothing once the constructor has set it.
 */
#include "bench/program_run.h"

#include "bench/line_measures.h"
#include "bench/text_file.h"

namespace bench {
namespace {

constexpr auto kStartTimeout = std::chrono::seconds(20);

}  // namespace

// line_ is declared before folder_ and so is built first; the folder needs its slave path for the
// port link.
ProgramRun::ProgramRun(std::string program, const std::string& database, int nice, std::vector<std::string> arguments,
                       const std::string& settings)
    : program_(std::move(program)),
      nice_(nice),
      arguments_(std::move(arguments)),
      folder_(database, line_.slavePath(), settings) {
    if (!line_.ok()) error_ = line_.error();
    if (error_.empty() && !folder_.ok()) error_ = folder_.error();
}

std::optional<Clock::duration> ProgramRun::Start() {
    if (!error_.empty()) return std::nullopt;
    const Launch launch{program_, arguments_, folder_.path(), folder_.Environment(), folder_ / "output.log", nice_};
    if (!child_.Start(launch, error_)) return std::nullopt;
    const auto reply = AwaitSetupReply(master(), Clock::now() + kStartTimeout, [this] { return child_.Running(); });
    if (!reply) {
        error_ = child_.Running() ? "no reply to the setup command" : "the program ended before it replied";
        return std::nullopt;
    }
    return *reply - child_.startedAt();
}

std::string ProgramRun::Settings() const { return ReadTextFile(folder_ / "Tollvue.ini"); }

std::string ProgramRun::Log() const { return ReadTextFile(folder_ / "output.log"); }

}  // namespace bench
