// quenlark-cli identify PORT: the connect routine's identify exchange, the model word and the
// version code on stdout.
#include "cli/Commands.h"
#include "cli/ExitCodes.h"
#include "cli/Programmer.h"
#include "session/ActivityLog.h"

int IdentifyCommand(const CliArguments& arguments, const Surroundings& around) {
    if (arguments.size() != 1 || arguments[0].empty()) return kExitUsage;
    CliSession cli(around);
    ConnectResult result;
    if (const int failed = ConnectProgrammer(cli, arguments[0], result); failed != kExitSuccess) return failed;
    const std::string word = IdentifiedWord(result);
    cli.session.Log().Write("psuc", word);
    return PrintOut(word + "\t" + result.versionCode + "\n") ? kExitSuccess : kExitOutputFailed;
}
