// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>

#include "cli/AddForCli.h"
#include "cli/CliArgs.h"
#include "cli/CliSteps.h"
#include "cli/Commands.h"
#include "model/FileLists.h"
#include "model/JoinCopy.h"
#include "model/Mp3Fit.h"
#include "model/OutputSettings.h"
#include "model/OutputFolder.h"
#include "model/RunPlan.h"

namespace {

// Joins files into one, either encoded as a single MP3 or, with --copy, kept in the first file's
// format. joinCommand settles the options and the output folder before addAll probes the files in
// the order given. The adds fill the shared model with the files and with settings taken from
// them, so applySettings must come after them for the options to win. planJoin is handed no file
// list and works from that model, which is reset before the adds and again on each way out after
// them.
std::string rateList();

// Built at run time rather than kept as a constant, because the rates are put in from
// kMpegSampleRates, the same table --rate is checked against.
std::string joinHelp() {
    return
    "Usage: splicer-cli join FILE FILE... --out DIR [--bitrate KBPS] [--rate HZ] [--channels N]\n"
    "                        [--id3v2 3|4] [--loudness LUFS|podcast|acx]\n"
    "       splicer-cli join --copy FILE FILE... --out DIR [--reencode]\n"
    "Joins the files, in the order given, into one MP3 file DIR/join.mp3,\n"
    "numbered join_0.mp3, join_1.mp3, ... when the name is taken.\n"
    "Without options: 128 kbit/s and the last file's sample rate and channels, fitted to what\n"
    "MP3 holds (the nearest MPEG rate not above it, at most 48000 Hz; at most two channels).\n"
    "  --bitrate KBPS  MP3 bit rate in kbit/s, 8 to 320\n"
    "  --rate HZ       " + rateList() + "\n"
    "  --channels N    1 or 2\n"
    "  --id3v2 3|4     ID3v2 version of the tag (default: the first file's; 2.4 when it has none)\n"
    "  --loudness T    brings each file to the target before encoding, measured first (EBU R128),\n"
    "                  its peaks limited so the joined file's true peak stays under the ceiling:\n"
    "                  a number of LUFS (-70 to 0; ceiling -1 dBTP), podcast (-16 LUFS, -1 dBTP),\n"
    "                  or acx (RMS -20 dB, -3 dBTP; the joined file is then checked as audiobooks\n"
    "                  are: RMS -23 to -18 dB, peak at most -3 dB, noise floor at most -60 dB).\n"
    "                  The report tells each file's gain and the joined file's figures.\n"
    "The joined file carries the first file's tags, cover pictures and chapters.\n"
    "  --copy          joins lossless files (WAV, AIFF, FLAC, ALAC, WavPack) without re-encoding, sample\n"
    "                  for sample, into DIR/join.EXT of the first file's format; they must share codec,\n"
    "                  sample rate, channels and bit depth. MP3 files of one MPEG version, sample rate\n"
    "                  and channel count are joined exactly, their frames copied where the frame grid\n"
    "                  allows and the frames around each seam (or a file off the grid) encoded again,\n"
    "                  as the report says. AAC, Ogg Vorbis and Opus files are joined only with\n"
    "                  --reencode: encoded again whole in their own codec at their own bit rate,\n"
    "                  to the exact length, as the report says. Other files are refused and\n"
    "                  nothing is written.\n"
    "Exit status: 0 done (the last line of output is the new file), 1 the conversion failed or was\n"
    "cancelled, 2 usage error or refused input.\n";
}

// "8000, 11025, ... or 48000"
std::string rateList() {
    std::string list;
    // The first entry is tested before the last, so a table of one would get no separator. Three
    // rates of 8000, 11025 and 12000 give "8000, 11025 or 12000".
    for (size_t i = 0; i < kMpegSampleRates.size(); ++i)
        list += (i == 0 ? "" : i + 1 == kMpegSampleRates.size() ? " or " : ", ") + std::to_string(kMpegSampleRates[i]);
    return list;
}

// The match is exact: --rate 44000 is refused, not moved to the nearest MPEG rate. Fitting a rate
// is for joins that leave the option out.
bool isMpegRate(long rate) {
    return std::find(kMpegSampleRates.begin(), kMpegSampleRates.end(), rate) != kMpegSampleRates.end();
}

// Nothing comes back both for an option not given and for one that is not a whole number.
// settingsProblem tells the two apart with count; applySettings need not, since bad values were
// refused before it runs.
std::optional<long> optionValue(const std::map<std::string, std::string>& options, const char* name) {
    auto found = options.find(name);
    return found == options.end() ? std::nullopt : wholeNumber(found->second);
}

// A message when an option is out of range (checked before any file is probed).
std::string settingsProblem(const std::map<std::string, std::string>& options) {
    auto bitrate = optionValue(options, "bitrate"), rate = optionValue(options, "rate"),
         channels = optionValue(options, "channels");
    // The empty result is tested before it is dereferenced, so text such as "fast" gets the same
    // message as 7 or 321. Both ends, 8 and 320, are accepted.
    if (options.count("bitrate") && (!bitrate || *bitrate < 8 || *bitrate > 320))
        return "--bitrate takes kbit/s from 8 to 320";
    if (options.count("rate") && (!rate || !isMpegRate(*rate)))
        return "--rate takes " + rateList();
    if (options.count("channels") && (!channels || *channels < 1 || *channels > 2))
        return "--channels takes 1 or 2";
    return {};
}

// The options replace what the adds left, as the settings dialog's OK would.
void applySettings(const std::map<std::string, std::string>& options) {
    // The parsed number is written back as text. An option not given leaves the setting as the
    // adds made it.
    if (auto bitrate = optionValue(options, "bitrate"))
        currentSetting().setABitrate(std::to_string(*bitrate));
    if (auto rate = optionValue(options, "rate"))
        currentSetting().setASamplerate(std::to_string(*rate));
    if (auto channels = optionValue(options, "channels"))
        currentSetting().setAChannels(std::to_string(*channels));
}

// False (message written) at the first file that cannot be used, or when Ctrl-C came first.
// firstExtension: the first file's, as its add gave it.
bool addAll(CliIo& io, const std::vector<std::string>& paths, int& status, std::string& firstExtension) {
    for (const std::string& path : paths) {
        // A stop is looked for before each file, so the files not yet reached are not probed.
        if (interrupted(io)) {
            status = reportCancelled(io);
            return false;
        }
        // Set ahead for the add that may fail, and left so after a success too. The caller may use
        // status just when this returns false.
        status = kExitRefused;
        AddOutcome outcome;
        if (!addForCli(io, path, outcome))
            return false;
        // Compares addresses, not texts, so a file given twice is taken as the first one just
        // once.
        if (&path == &paths.front())
            firstExtension = outcome.extension;
    }
    return true;
}

// A message when --copy comes with an option of the MP3 join.
std::string copyProblem(const std::map<std::string, std::string>& options) {
    // An option added to the MP3 join belongs in this list too, or --copy would let it through
    // without a word.
    for (const char* name : {"bitrate", "rate", "channels", "id3v2", "loudness"})
        if (options.count(name))
            return std::string("--copy takes no --") + name + ": the files are joined as they are";
    return {};
}

} // namespace

int joinCommand(const std::vector<std::string>& words, CliIo& io) {
    CliArgs args =
        parseArgs(words, {"out", "bitrate", "rate", "channels", "id3v2", "loudness"}, {"copy", "reencode"});
    if (args.help) {
        io.out << joinHelp();
        return kExitOk;
    }
    if (!args.error.empty())
        return usageError(io, "join", args.error);
    if (!args.options.count("out"))
        return usageError(io, "join", "--out is missing");
    const bool copy = args.options.count("copy") > 0;
    const bool encodeLossyAgain = args.options.count("reencode") > 0;
    // The MP3 join encodes in any case, so the switch has a meaning just for --copy.
    if (encodeLossyAgain && !copy)
        return usageError(io, "join", "--reencode goes with --copy");
    // Just one of the two checks runs: --copy refuses the MP3 settings outright, so their ranges
    // need no test there.
    if (std::string problem = copy ? copyProblem(args.options) : settingsProblem(args.options); !problem.empty())
        return usageError(io, "join", problem);
    std::string id3v2Problem;
    const int32_t id3v2 = id3v2Option(args.options, id3v2Problem);
    if (id3v2 < 0)
        return usageError(io, "join", id3v2Problem);
    std::string loudnessProblem;
    // Without the option the target is off. An empty optional means text that could not be read,
    // with the reason in loudnessProblem.
    const std::optional<LoudnessTarget> loudness =
        args.options.count("loudness") ? LoudnessTarget::parse(args.options["loudness"], loudnessProblem)
                                       : LoudnessTarget::off();
    if (!loudness)
        return usageError(io, "join", "--loudness: " + loudnessProblem);
    // parse can succeed with a target that is off. That is refused as a value, since leaving the
    // option out already says it.
    if (args.options.count("loudness") && !loudness->on())
        return usageError(io, "join", "--loudness takes a number of LUFS, podcast or acx");
    if (RunPlan plan = checkFileCount(args.positional.size()); !plan.ok())
        return refuse(io, plan.subject, plan.key, plan.detail);
    resetModel();
    // Selected before the adds, so that they go to the list of the join.
    FileLists::selectJoinArray();
    // A folder that cannot take the output is refused before any file is probed.
    if (std::string folder = trimFolder(args.options["out"]), problem = folderProblem(folder); !problem.empty())
        return refuse(io, folder, problem);
    std::string extension;
    // This status lives in the if alone, so the value addAll leaves after a success is not carried
    // on.
    if (int status = kExitOk; !addAll(io, args.positional, status, extension)) {
        resetModel();
        return status;
    }
    if (copy) {
        // Runs after the last add, since it compares the files with one another and needs them all
        // probed. It reads them from the model, which is why just the switch is passed.
        if (const JoinCopyCheck check = checkJoinCopy(encodeLossyAgain); !check.ok()) {
            io.err << "splicer-cli: " << check.refusal << "\n";
            resetModel();
            return kExitRefused;
        }
    }
    // Does nothing with --copy, as copyProblem let none of these options through.
    applySettings(args.options);
    // The values are matched to the fields by position. An empty extension asks for the MP3 join;
    // a copy passes the first file's extension.
    const RunPlan plan =
        planJoin({args.options["out"], id3v2, copy ? extension : std::string(), *loudness, encodeLossyAgain});
    // A refused plan goes through the same reset as a finished run.
    int status = plan.ok() ? runAndReport(io, plan.info) : refuse(io, plan.subject, plan.key, plan.detail);
    resetModel();
    return status;
}
