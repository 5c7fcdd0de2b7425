#include "CliSteps.h"

#include <chrono>
#include <filesystem>
#include <thread>
#include <unistd.h>

#include "CliTexts.h"
#include "CommonAction.h"
#include "ConversionRun.h"
#include "ConvertChecks.h"
#include "MessageKeys.h"
#include "NodeSetting.h"
#include "ProgressReporter.h"

namespace {

constexpr auto kPollInterval = std::chrono::milliseconds(100);

// Sleeps one poll interval, or less when the worker is back.
void pause(const ConversionRun& run) {
    for (int i = 0; i < 10 && !run.workerReturned(); ++i)
        std::this_thread::sleep_for(kPollInterval / 10);
}

int reportEnd(CliIo& io, const RunSnapshot& s, const ConverterInfo& info) {
    if (s.phase == RunPhase::Succeeded) {
        io.err << cliText(key::done) << ": " << cliText(key::runSucceeded) << "\n";
        io.out << info.fullPath() << "\n" << std::flush;
        return kExitOk;
    }
    io.err << "splicer-cli: " << cliText(key::runFailed) << "\n";
    if (!s.engineError.empty())
        io.err << "splicer-cli: " << s.engineError << "\n";
    return kExitFailed;
}

} // namespace

int refuse(CliIo& io, const std::string& subject, const std::string& key, const std::string& detail) {
    io.err << "splicer-cli: ";
    if (!subject.empty())
        io.err << subject << ": ";
    io.err << cliText(key);
    if (!detail.empty())
        io.err << " (" << detail << ")";
    io.err << "\n";
    return kExitRefused;
}

bool interrupted(const CliIo& io) { return io.interrupted && io.interrupted(); }

int reportCancelled(CliIo& io) {
    io.err << "splicer-cli: " << cliText(clikey::cancelled) << "\n";
    return kExitFailed;
}

int usageError(CliIo& io, const std::string& command, const std::string& problem) {
    io.err << "splicer-cli: " << problem << "\n"
           << "Run 'splicer-cli " << (command.empty() ? "" : command + " ") << "--help' for usage.\n";
    return kExitRefused;
}

std::string folderProblem(const std::string& folder) {
    if (std::string key = checkOutputFolder(folder); !key.empty())
        return key;
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error))
        return clikey::noSuchFolder;
    if (access(folder.c_str(), W_OK | X_OK) != 0)
        return clikey::folderNotWritable;
    return {};
}

std::string trimFolder(std::string folder) {
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

int runAndReport(CliIo& io, const ConverterInfo& info) {
    ProgressReporter progress(io.err, io.errIsTerminal);
    ConversionRun run(info);
    RunSnapshot s;
    for (;;) {
        if (interrupted(io)) {
            run.cancel();
            run.wait();
            progress.finish();
            return reportCancelled(io);
        }
        s = run.poll();
        progress.update(s);
        if (s.phase != RunPhase::Running)
            break;
        pause(run);
    }
    run.wait();
    progress.finish();
    return reportEnd(io, s, info);
}

void resetModel() {
    CommonAction::cutArray().clear();
    CommonAction::joinArray().clear();
    CommonAction::selectCutArray();
    currentSetting() = NodeSetting();
}
